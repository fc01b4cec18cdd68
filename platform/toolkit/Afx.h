// The class toolkit the tool and the host are written against, in one include:
// application and threads, windows and message maps, dialogs, controls, drawing
// objects, strings and files.
#pragma once

#include "platform/controls/ButtonControls.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"
#include "platform/core/Files.h"
#include "platform/core/StdioFile.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/module/Module.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Dialog.h"
#include "platform/toolkit/FileFind.h"
#include "platform/toolkit/Gdi.h"
#include "platform/toolkit/WinApp.h"
#include "platform/toolkit/Wnd.h"
