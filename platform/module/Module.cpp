#include "platform/module/Module.h"

#include "platform/core/Files.h"
#include "platform/graphics/DeviceContext.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// One module the platform knows of, by the real path of its file. Records are
// never freed, so an HINSTANCE stays a valid key for the life of the process.
struct ModuleRecord {
    std::string path;
    std::string fileName;
    void* library = nullptr; // from LoadLibrary
    int loads = 0;
    const platform::ResourceTable* resources = nullptr;
    std::map<int, HICON> icons; // loaded icons, shared by every load
};

std::mutex g_mutex;
// Why this thread's last LoadLibrary failed: dlerror's text is the thread's own too,
// and the next dl call would clear it.
thread_local std::string t_loadError;
std::map<std::string, std::unique_ptr<ModuleRecord>>& Modules() {
    static auto* modules = new std::map<std::string, std::unique_ptr<ModuleRecord>>;
    return *modules;
}

std::string RealPath(const char* path) {
    if (!path || !*path) return {};
    char buffer[PATH_MAX];
    return realpath(path, buffer) ? std::string(buffer) : std::string(path);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Under g_mutex.
ModuleRecord* RecordFor(const std::string& path) {
    auto& modules = Modules();
    auto it = modules.find(path);
    if (it == modules.end()) {
        auto record = std::make_unique<ModuleRecord>();
        record->path = path;
        record->fileName = BaseName(path);
        it = modules.emplace(path, std::move(record)).first;
    }
    return it->second.get();
}

std::string ProgramPath() {
    return RealPath("/proc/self/exe");
}

std::string PathOfAddress(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    // The program itself may be reported by its name as started.
    std::string path = RealPath(info.dli_fname);
    return path.empty() ? ProgramPath() : path;
}

ModuleRecord* FromHandle(HMODULE module) {
    if (!module) return RecordFor(ProgramPath());
    for (auto& [path, record] : Modules()) {
        if (reinterpret_cast<HMODULE>(record.get()) == module) return record.get();
    }
    return nullptr;
}

bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string ResourceKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string key = name ? name : "";
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

const platform::ResourceTable* ResourcesOf(HINSTANCE module) {
    std::lock_guard lock(g_mutex);
    ModuleRecord* record = FromHandle(module);
    return record ? record->resources : nullptr;
}

} // namespace

namespace platform {

void RegisterModuleResources(const void* addressInModule, const ResourceTable* table) {
    const std::string path = PathOfAddress(addressInModule);
    std::lock_guard lock(g_mutex);
    RecordFor(path)->resources = table;
}

HINSTANCE ModuleOfAddress(const void* address) {
    const std::string path = PathOfAddress(address);
    if (path.empty()) return nullptr;
    std::lock_guard lock(g_mutex);
    if (path == ProgramPath()) return nullptr; // the program is the null module, as on Windows
    return reinterpret_cast<HINSTANCE>(RecordFor(path));
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, int id) {
    const ResourceTable* table = ResourcesOf(module);
    if (!table) return nullptr;
    auto it = table->dialogs.find(id);
    return it == table->dialogs.end() ? nullptr : it->second;
}

bool DecodeXpm(XpmImage xpm, int& width, int& height, std::vector<std::uint32_t>& pixels,
               std::vector<std::uint8_t>& mask) {
    if (!xpm || !xpm[0]) return false;
    int colours = 0, perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4) return false;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || colours <= 0 || colours > 4096 ||
        perPixel <= 0 || perPixel > 4) {
        return false;
    }
    struct Entry {
        std::string code;
        std::uint32_t pixel;
        bool transparent;
    };
    std::vector<Entry> table;
    for (int i = 1; i <= colours; ++i) {
        const char* line = xpm[i];
        if (!line || static_cast<int>(std::strlen(line)) < perPixel) return false;
        Entry e{std::string(line, static_cast<size_t>(perPixel)), 0, false};
        const char* c = std::strstr(line + perPixel, " c ");
        if (!c) c = std::strstr(line + perPixel, "\tc ");
        if (!c) return false;
        c += 3;
        while (*c == ' ') ++c;
        if (std::strncmp(c, "None", 4) == 0 || std::strncmp(c, "none", 4) == 0) {
            e.transparent = true;
        } else if (*c == '#' && std::strlen(c) >= 7) {
            e.pixel = static_cast<std::uint32_t>(std::strtoul(std::string(c + 1, 6).c_str(), nullptr, 16));
        } else if (std::strncmp(c, "black", 5) == 0) {
            e.pixel = 0;
        } else if (std::strncmp(c, "white", 5) == 0) {
            e.pixel = 0xFFFFFF;
        } else {
            return false;
        }
        table.push_back(e);
    }
    pixels.assign(static_cast<size_t>(width) * height, 0);
    mask.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        if (!row || static_cast<int>(std::strlen(row)) < width * perPixel) return false;
        for (int x = 0; x < width; ++x) {
            const char* code = row + x * perPixel;
            const Entry* found = nullptr;
            for (const Entry& e : table) {
                if (std::strncmp(e.code.c_str(), code, static_cast<size_t>(perPixel)) == 0) {
                    found = &e;
                    break;
                }
            }
            if (!found) return false;
            const size_t i = static_cast<size_t>(y) * width + x;
            pixels[i] = found->transparent ? 0 : found->pixel;
            mask[i] = found->transparent ? 1 : 0;
        }
    }
    return true;
}

const std::string& LastLoadLibraryError() {
    return t_loadError;
}

} // namespace platform

HMODULE LoadLibrary(LPCSTR path) {
    t_loadError.clear();
    std::string native;
    if (!path || !platform::NativePath(path, native)) {
        t_loadError = "the path cannot be given to the system";
        return nullptr;
    }
    void* library = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        t_loadError = why ? why : "the system loader gave no reason";
        return nullptr;
    }
    link_map* map = nullptr;
    std::string real;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) real = RealPath(map->l_name);
    if (real.empty()) real = RealPath(native.c_str());
    std::lock_guard lock(g_mutex);
    ModuleRecord* record = RecordFor(real);
    if (record->library) dlclose(record->library); // one reference is enough: dlopen counts its own
    record->library = library;
    ++record->loads;
    return reinterpret_cast<HMODULE>(record);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard lock(g_mutex);
    ModuleRecord* record = FromHandle(module);
    if (!record || !record->library || record->loads <= 0) return FALSE;
    if (--record->loads == 0) {
        dlclose(record->library);
        record->library = nullptr;
        record->resources = nullptr;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    void* library;
    {
        std::lock_guard lock(g_mutex);
        ModuleRecord* record = FromHandle(module);
        if (!record) return nullptr;
        library = record->library ? record->library : dlopen(record->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    if (!library || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(library, name));
}

HMODULE GetModuleHandle(LPCSTR fileName) {
    if (!fileName) return nullptr;
    struct Search {
        const char* name;
        std::string path;
    } search{nullptr, {}};
    std::string nativeName; // the file system's spelling of the name
    if (!platform::NativePath(fileName, nativeName)) return nullptr;
    search.name = nativeName.c_str();
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            const std::string path = RealPath(info->dlpi_name);
            if (SameName(BaseName(path), s->name)) {
                s->path = path;
                return 1;
            }
            return 0;
        },
        &search);
    if (search.path.empty()) return nullptr;
    std::lock_guard lock(g_mutex);
    return reinterpret_cast<HMODULE>(RecordFor(search.path));
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::lock_guard lock(g_mutex);
    ModuleRecord* record = FromHandle(module);
    if (!record) return 0;
    // A path with no Shift-JIS form is not handed out: it would name another file.
    std::string path;
    if (!platform::NameFromNative(record->path, path)) return 0;
    const size_t n = std::min<size_t>(size - 1, path.size());
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
    const platform::ResourceTable* table = ResourcesOf(module);
    if (!table) return nullptr;
    auto it = table->bitmaps.find(ResourceKey(name));
    if (it == table->bitmaps.end()) return nullptr;
    int width, height;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    if (!platform::DecodeXpm(it->second, width, height, pixels, mask)) return nullptr;
    return platform::CreateBitmapFromPixels(width, height, pixels.data());
}

// As on Windows, an icon is loaded once and shared: every load hands out the same
// handle, which no program destroys.
HICON LoadIcon(HINSTANCE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    std::lock_guard lock(g_mutex);
    ModuleRecord* record = FromHandle(module);
    if (!record || !record->resources) return nullptr;
    auto loaded = record->icons.find(id);
    if (loaded != record->icons.end()) return loaded->second;
    auto it = record->resources->icons.find(id);
    if (it == record->resources->icons.end()) return nullptr;
    HICON icon = nullptr;
    for (platform::XpmImage image : it->second) {
        int width, height;
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> mask;
        if (!platform::DecodeXpm(image, width, height, pixels, mask)) continue;
        if (!icon) {
            icon = platform::CreateSharedIcon(width, height, pixels.data(), mask.data());
        } else {
            platform::AddIconImage(icon, width, height, pixels.data(), mask.data());
        }
    }
    if (icon) record->icons.emplace(id, icon);
    return icon;
}
