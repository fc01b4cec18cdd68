#include "platform/core/StdioFile.h"

#include "platform/core/FileShare.h"
#include "platform/core/OpenStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

using namespace platform::detail;

CStdioFile::~CStdioFile() {
    Close();
}

BOOL CStdioFile::Open(LPCSTR path, UINT openFlags, void*) {
    Close();
    StreamRequest request{path, O_RDONLY, false, kAccessRead, kShareNone, true};
    switch (openFlags & 0x3) {
    case modeWrite:
        request.openFlags = O_WRONLY;
        request.access = kAccessWrite;
        break;
    case modeReadWrite:
        request.openFlags = O_RDWR;
        request.access = kAccessRead | kAccessWrite;
        break;
    default:
        break;
    }
    if (openFlags & modeCreate) {
        request.openFlags |= O_CREAT;
        request.truncate = !(openFlags & modeNoTruncate);
    }
    switch (openFlags & 0x70) {
    case shareDenyWrite:
        request.share = kShareRead;
        break;
    case shareDenyRead:
        request.share = kShareWrite;
        break;
    case shareDenyNone:
        request.share = kShareAll;
        break;
    default:
        request.share = kShareNone;
        break; // shareCompat and shareExclusive
    }
    request.text = !(openFlags & typeBinary);
    m_pStream = OpenStream(request);
    return m_pStream ? TRUE : FALSE;
}

void CStdioFile::Close() {
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    if (!m_pStream || !buffer) return 0;
    return static_cast<UINT>(std::fread(buffer, 1, count, m_pStream));
}
