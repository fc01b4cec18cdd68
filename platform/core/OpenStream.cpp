#include "platform/core/OpenStream.h"

#include "platform/core/Files.h"
#include "platform/core/FileShare.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

namespace {

// The state behind one stream: the descriptor, its share terms and, in text
// mode, the read-ahead that turns CR LF into LF.
struct Cookie {
    int fd = -1;
    std::unique_ptr<ShareLock> share;
    bool text = false;
    bool crPending = false; // a CR whose next byte has not been seen yet
    bool atEnd = false;     // end of file or Ctrl+Z reached
    size_t rawPos = 0;
    size_t rawLen = 0;
    char raw[32768];
    // A read-only stream's buffer, as large as the read-ahead: stdio then asks for
    // whole buffers, which text mode reads straight into it (see ReadText).
    char streamBuffer[sizeof raw];
};

ssize_t ReadRaw(int fd, char* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Turns the n bytes just read into buf, n no more than the read-ahead holds, into
// text in place: CR LF becomes LF, a CR at the end waits for the next byte, and
// at a Ctrl+Z the text ends, the bytes after it kept as read ahead, as if read
// through it. The number of bytes of text.
size_t TextInPlace(Cookie& ck, char* buf, size_t n) {
    char* const end = buf + n;
    char* out = buf;
    for (char* p = buf; p < end;) {
        const auto left = static_cast<size_t>(end - p);
        char* stop = static_cast<char*>(std::memchr(p, '\r', left));
        if (char* eof = static_cast<char*>(std::memchr(p, 0x1A, stop ? static_cast<size_t>(stop - p) : left)))
            stop = eof;
        if (!stop) stop = end;
        if (out != p) std::memmove(out, p, static_cast<size_t>(stop - p));
        out += stop - p;
        if (stop == end) break;
        if (*stop == 0x1A) {
            ck.atEnd = true;
            ck.rawPos = 0;
            ck.rawLen = static_cast<size_t>(end - stop - 1);
            std::memcpy(ck.raw, stop + 1, ck.rawLen);
            break;
        }
        if (stop + 1 == end) {
            ck.crPending = true;
            break;
        }
        if (stop[1] != '\n') *out++ = '\r';
        p = stop + 1;
    }
    return static_cast<size_t>(out - buf);
}

// Copies runs of plain bytes in one go; only CR and Ctrl+Z need a closer look.
ssize_t ReadText(Cookie& ck, char* buf, size_t size) {
    size_t out = 0;
    while (out < size && !ck.atEnd) {
        if (ck.rawPos == ck.rawLen) {
            if (out > 0) break; // hand out what is ready before reading on
            // A read as large as the read-ahead (stdio filling a read-only stream's
            // buffer) goes straight to the caller, saving a copy of every byte. A CR
            // left at its end waits in crPending, and the loop reads on.
            if (!ck.crPending && size >= sizeof ck.raw) {
                const ssize_t n = ReadRaw(ck.fd, buf, sizeof ck.raw);
                if (n < 0) return -1;
                if (n == 0) {
                    ck.atEnd = true;
                    break;
                }
                out = TextInPlace(ck, buf, static_cast<size_t>(n));
                if (out > 0 || ck.atEnd) break;
                continue;
            }
            ssize_t n = ReadRaw(ck.fd, ck.raw, sizeof ck.raw);
            if (n < 0) return -1;
            if (n == 0) {
                ck.atEnd = true;
                if (ck.crPending) {
                    ck.crPending = false;
                    buf[out++] = '\r';
                }
                break;
            }
            ck.rawPos = 0;
            ck.rawLen = static_cast<size_t>(n);
        }
        const char* raw = ck.raw + ck.rawPos;
        const size_t available = ck.rawLen - ck.rawPos;
        if (ck.crPending) {
            ck.crPending = false;
            if (raw[0] == '\n') {
                buf[out++] = '\n';
                ++ck.rawPos;
                continue;
            }
            buf[out++] = '\r';
            continue;
        }
        const size_t room = size - out;
        const size_t limit = available < room ? available : room;
        size_t run = limit;
        if (const void* cr = std::memchr(raw, '\r', run))
            run = static_cast<size_t>(static_cast<const char*>(cr) - raw);
        if (const void* eof = std::memchr(raw, 0x1A, run))
            run = static_cast<size_t>(static_cast<const char*>(eof) - raw);
        std::memcpy(buf + out, raw, run);
        out += run;
        ck.rawPos += run;
        if (run == limit) continue;
        ++ck.rawPos; // the CR or Ctrl+Z itself
        if (raw[run] == '\r') {
            ck.crPending = true;
        } else {
            ck.atEnd = true;
        }
    }
    return static_cast<ssize_t>(out);
}

ssize_t CookieRead(void* cookie, char* buf, size_t size) {
    Cookie& ck = *static_cast<Cookie*>(cookie);
    if (ck.text) return ReadText(ck, buf, size);
    return ReadRaw(ck.fd, buf, size);
}

// stdio wants the number of bytes taken, and 0 for an error.
ssize_t CookieWrite(void* cookie, const char* buf, size_t size) {
    Cookie& ck = *static_cast<Cookie*>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(ck.fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
    Cookie& ck = *static_cast<Cookie*>(cookie);
    off64_t target = *offset;
    if (ck.text && whence == SEEK_CUR) {
        // Bytes read ahead are not yet the caller's.
        target -= static_cast<off64_t>(ck.rawLen - ck.rawPos) + (ck.crPending ? 1 : 0);
    }
    off64_t result = ::lseek64(ck.fd, target, whence);
    if (result < 0) return -1;
    ck.rawPos = ck.rawLen = 0;
    ck.crPending = false;
    ck.atEnd = false;
    *offset = result;
    return 0;
}

int CookieClose(void* cookie) {
    std::unique_ptr<Cookie> ck(static_cast<Cookie*>(cookie));
    ck->share.reset();
    return ::close(ck->fd) == 0 ? 0 : EOF;
}

const char* StdioMode(const StreamRequest& request) {
    const int mode = request.openFlags & O_ACCMODE;
    const bool append = (request.openFlags & O_APPEND) != 0;
    if (mode == O_RDONLY) return "r";
    if (mode == O_WRONLY) return append ? "a" : "w";
    return append ? "a+" : "r+";
}

} // namespace

int OpenShared(const StreamRequest& request, std::unique_ptr<ShareLock>& share, struct stat& st) {
    std::string path;
    if (!NativePath(request.path, path)) return -1;
    // Non-blocking until the file is known to be a regular one: the open of a
    // FIFO would wait for its other end for ever.
    int fd;
    do {
        fd = ::open(path.c_str(), request.openFlags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;

    auto fail = [fd](int error) {
        ::close(fd);
        errno = error;
        return -1;
    };
    if (fstat(fd, &st) != 0) return fail(errno);
    // A regular file's reads and writes do not heed O_NONBLOCK, so it may stay set:
    // two calls fewer for every file a search opens.
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    share = ShareLock::Acquire(fd, st, request.access, request.share);
    if (!share) return fail(EBUSY);
    if (request.truncate && ftruncate(fd, 0) != 0) {
        const int error = errno;
        share.reset();
        return fail(error);
    }
    return fd;
}

FILE* OpenStream(const StreamRequest& request) {
    std::unique_ptr<ShareLock> share;
    struct stat st {};
    const int fd = OpenShared(request, share, st);
    if (fd < 0) return nullptr;

    // The read-ahead buffer is filled before it is read: no need to clear it.
    auto cookie = std::make_unique_for_overwrite<Cookie>();
    cookie->fd = fd;
    cookie->text = request.text;
    cookie->share = std::move(share);
    const cookie_io_functions_t functions{CookieRead, CookieWrite, CookieSeek, CookieClose};
    FILE* stream = fopencookie(cookie.get(), StdioMode(request), functions);
    if (!stream) {
        const int error = errno;
        cookie->share.reset();
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if ((request.openFlags & O_ACCMODE) == O_RDONLY)
        std::setvbuf(stream, cookie->streamBuffer, _IOFBF, sizeof cookie->streamBuffer);
    cookie.release(); // owned by the stream now; CookieClose frees it
    return stream;
}

} // namespace platform::detail
