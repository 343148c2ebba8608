#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Allocates as std::allocator does, but growing a vector without a value
// leaves the new bytes as they are: a load overwrites every byte at once,
// and zeroing them first would cost a third of its time.
template <typename T>
struct NoZeroFillAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = NoZeroFillAllocator<U>;
    };
    NoZeroFillAllocator() = default;
    template <typename U>
    NoZeroFillAllocator(const NoZeroFillAllocator<U> &) noexcept
    {
    }
    template <typename U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

// The bytes of an image. Growing leaves new bytes undefined: whoever grows
// it writes them.
using ImageBytes = std::vector<uint8_t, NoZeroFillAllocator<uint8_t>>;

// A whole file held in memory with a read/write position.
//
// Reads never fail: at or past the end they copy nothing. Writes grow the
// image when they reach past its end. load() and save() raise the stream
// errors of exceptions.h.
class TMemoryStream
{
public:
    TMemoryStream() = default;

    // Replaces the content with the bytes of the file at path, which must be
    // a regular file; anything else fails at once without waiting. The
    // position is kept unless it lies past the new end. On any failure the
    // image keeps its earlier content, length and position.
    //
    // A file longer than sizeLimit bytes is not read at all: the load
    // returns false and the image stays as it was. Otherwise it returns true.
    bool LoadFromFile(const QString &path, int64_t sizeLimit = std::numeric_limits<int64_t>::max());

    // Writes the whole image to path, as SaveFileContent (filesave.h) does.
    // The image and its position never change.
    void SaveToFile(const QString &path) const;

    int64_t Size() const { return static_cast<int64_t>(m_data.size()); }
    int64_t Position() const { return m_position; }
    void SetPosition(int64_t offset) { m_position = offset < 0 ? 0 : offset; }

    // Copies up to count bytes from the position; returns how many were
    // copied. Destination bytes beyond those keep their content.
    int64_t Read(void *dest, int64_t count);

    // Copies count bytes into the image at the position and returns count.
    int64_t Write(const void *src, int64_t count);

    const ImageBytes &Bytes() const { return m_data; }

private:
    ImageBytes m_data;
    int64_t m_position = 0;
};
