// Global memory blocks and the process's clipboard. Blocks live in a table, so a
// handle the table does not know is refused instead of followed. The clipboard
// owns the blocks given to it; a block replaced while another thread has the
// clipboard open is kept until that thread closes it, because that thread may
// still be reading it.
#include "platform/window/Clipboard.h"
#include "platform/core/Kernel.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Block {
    std::unique_ptr<char[]> bytes;
    SIZE_T size = 0;
    bool fixed = false;
    int locks = 0;
    bool onClipboard = false;
};

std::mutex g_memoryMutex;
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;

Block* FindBlock(HGLOBAL memory) {
    auto it = g_blocks.find(memory);
    return it == g_blocks.end() ? nullptr : it->second.get();
}

void MarkOwned(HGLOBAL memory, bool owned) {
    std::lock_guard lock(g_memoryMutex);
    if (Block* block = FindBlock(memory)) block->onClipboard = owned;
}

void FreeOwned(HGLOBAL memory) {
    MarkOwned(memory, false);
    GlobalFree(memory);
}

struct Clipboard {
    std::mutex mutex;
    DWORD openThread = 0; // 0 while closed
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> data;
    std::vector<HGLOBAL> retired; // freed when the clipboard closes
    std::string heardText;        // the text the listener was last told
    platform::ClipboardListener listener = nullptr;
};

Clipboard& Board() {
    static Clipboard board;
    return board;
}

// The CF_TEXT text now on the clipboard; its lock held.
std::string TextLocked(const Clipboard& board) {
    auto it = board.data.find(CF_TEXT);
    if (it == board.data.end()) return {};
    std::lock_guard lock(g_memoryMutex);
    const Block* block = FindBlock(it->second);
    if (!block) return {};
    return std::string(block->bytes.get(), strnlen(block->bytes.get(), block->size));
}

// Who to tell about the text, if it changed since the listener last heard; its lock held.
platform::ClipboardListener ChangedLocked(Clipboard& board, std::string& text) {
    text = TextLocked(board);
    if (text == board.heardText) return nullptr;
    board.heardText = text;
    return board.listener;
}

void RemoveLocked(Clipboard& board, UINT format) {
    auto it = board.data.find(format);
    if (it == board.data.end()) return;
    if (board.openThread && board.openThread != GetCurrentThreadId()) {
        board.retired.push_back(it->second);
    } else {
        FreeOwned(it->second);
    }
    board.data.erase(it);
}

bool OpenedHere(const Clipboard& board) {
    return board.openThread != 0 && board.openThread == GetCurrentThreadId();
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto block = std::make_unique<Block>();
    block->bytes = std::make_unique<char[]>(bytes ? bytes : 1); // zeroed
    block->size = bytes;
    block->fixed = !(flags & GMEM_MOVEABLE);
    // A fixed block is its own address; a movable one is known by its record.
    HGLOBAL handle =
        block->fixed ? static_cast<HGLOBAL>(block->bytes.get()) : static_cast<HGLOBAL>(block.get());
    std::lock_guard lock(g_memoryMutex);
    g_blocks.emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(g_memoryMutex);
    Block* block = FindBlock(memory);
    if (!block) return nullptr;
    if (!block->fixed) ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard lock(g_memoryMutex);
    Block* block = FindBlock(memory);
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::lock_guard lock(g_memoryMutex);
    auto it = g_blocks.find(memory);
    // The clipboard's blocks are freed by the clipboard alone.
    if (it == g_blocks.end() || it->second->onClipboard) return memory;
    g_blocks.erase(it);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(g_memoryMutex);
    const Block* block = FindBlock(memory);
    return block ? block->size : 0;
}

BOOL OpenClipboard(HWND owner) {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    if (board.openThread && board.openThread != GetCurrentThreadId()) return FALSE;
    board.openThread = GetCurrentThreadId();
    board.owner = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& board = Board();
    platform::ClipboardListener tell = nullptr;
    std::string text;
    {
        std::lock_guard lock(board.mutex);
        if (!OpenedHere(board)) return FALSE;
        board.openThread = 0;
        for (HGLOBAL memory : board.retired) FreeOwned(memory);
        board.retired.clear();
        tell = ChangedLocked(board, text);
    }
    if (tell) tell(text);
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedHere(board)) return FALSE;
    for (auto& [format, memory] : board.data) FreeOwned(memory);
    board.data.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedHere(board) || !data) return nullptr;
    {
        std::lock_guard memoryLock(g_memoryMutex);
        Block* block = FindBlock(data);
        if (!block || block->onClipboard) return nullptr;
        block->onClipboard = true;
    }
    RemoveLocked(board, format);
    board.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedHere(board)) return nullptr;
    auto it = board.data.find(format);
    return it == board.data.end() ? nullptr : it->second;
}

std::string platform::GetClipboardText() {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    return TextLocked(board);
}

void platform::SetClipboardText(const std::string& sjis) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sjis.size() + 1);
    std::memcpy(GlobalLock(memory), sjis.c_str(), sjis.size() + 1);
    GlobalUnlock(memory);
    MarkOwned(memory, true);
    Clipboard& board = Board();
    ClipboardListener tell = nullptr;
    std::string text;
    {
        std::lock_guard lock(board.mutex);
        std::vector<UINT> formats;
        for (auto& [format, held] : board.data) formats.push_back(format);
        for (UINT format : formats) RemoveLocked(board, format);
        board.data[CF_TEXT] = memory;
        board.owner = nullptr;
        // While another thread has the clipboard open, its close tells the listener.
        if (!board.openThread || OpenedHere(board)) tell = ChangedLocked(board, text);
    }
    if (tell) tell(text);
}

void platform::SetClipboardListener(ClipboardListener listener) {
    Clipboard& board = Board();
    std::lock_guard lock(board.mutex);
    board.listener = listener;
    board.heardText = TextLocked(board);
}
