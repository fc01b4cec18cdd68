#include "host/window/HostSession.h"

#include "platform/core/Sjis.h"

#include <filesystem>

HostSession::HostSession(HostServices& services, bool followLocalDate)
    : m_services(services), m_followLocalDate(followLocalDate) {}

HostSession::~HostSession() {
    if (m_thread) {
        WaitForWindowEnd();
        ::CloseHandle(m_thread);
    }
    if (m_ready) ::CloseHandle(m_ready);
}

std::string HostSession::ModulePath(const std::string& given) {
    if (!given.empty()) return given;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The build tree keeps the module beside the program; an installed tree keeps it
    // in the program's own library folder, wherever the tree was put.
    const std::filesystem::path beside = bin / "Kuribox.dll";
    std::error_code ignored;
    if (std::filesystem::exists(beside, ignored)) return beside.string();
    return (bin.parent_path() / QUILLION_LIBRARY_DIR / "Kuribox.dll").string();
}

bool HostSession::Load(const std::string& path, std::string& error) {
    // The platform takes Shift-JIS paths; a path it cannot hold would name another file.
    std::string platformPath;
    std::string_view character;
    if (!platform::Utf8ToSjisExact(path, platformPath, &character)) {
        error = "cannot load the tool module " + path + ": Shift-JIS has no " + std::string(character);
        return false;
    }
    // The module stays loaded for the life of the process.
    const HMODULE module = ::LoadLibrary(platformPath.c_str());
    if (!module) {
        // The loader's words say what is wrong (the file, or a library it needs);
        // they begin with the path itself when the file is the trouble.
        std::string why = platform::LastLoadLibraryError();
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
        error = "cannot load the tool module " + path + ": " + why;
        return false;
    }
    auto factory = reinterpret_cast<NewQuillionToolProc>(::GetProcAddress(module, "NewQuillionTool"));
    if (!factory) {
        error = path + " is not a Quillion tool (no NewQuillionTool)";
        return false;
    }
    std::unique_ptr<CToolBase> tool(factory(&m_frame, &m_services));
    if (!tool) {
        error = "the tool module made no tool";
        return false;
    }
    m_tool = std::make_unique<ToolLife>(std::move(tool));
    return true;
}

bool HostSession::StartWindow() {
    if (!m_tool || m_thread) return false;
    m_ready = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_thread = ::CreateThread(nullptr, 0, &HostSession::WindowThread, this, 0, nullptr);
    if (!m_thread) return false;
    ::WaitForSingleObject(m_ready, INFINITE);
    return m_window != nullptr;
}

DWORD HostSession::WindowThread(LPVOID param) {
    auto* self = static_cast<HostSession*>(param);
    self->m_hostWindow =
        std::make_unique<HostWindow>(*self->m_tool, self->m_frame, self->m_services, self->m_followLocalDate);
    const bool made = self->m_hostWindow->Create();
    self->m_window = made ? self->m_hostWindow->Handle() : nullptr;
    ::SetEvent(self->m_ready);
    if (made) self->m_hostWindow->RunMessageLoop();
    return 0;
}

bool HostSession::WindowEnded() const {
    return !m_thread || ::WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0;
}

void HostSession::WaitForWindowEnd() const {
    if (m_thread) ::WaitForSingleObject(m_thread, INFINITE);
}

void HostSession::RequestQuit(bool forced) const {
    if (m_window) HostWindow::RequestQuit(m_window, forced);
}

void HostSession::RequestRaise() const {
    if (m_window) HostWindow::RequestRaise(m_window);
}

bool HostSession::ToolFinished() const {
    return !m_tool || !m_tool->ThreadRunning();
}
