#include "platform/Sha256.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <openssl/evp.h>
#include <sys/mman.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22 // Linux 5.14
#endif

namespace platform {

namespace {

// The mapped bytes are handed to the hash a block at a time, with the next block asked for ahead, so
// that they come from the cache and not from memory at the pace of the hash. Small enough for the
// first-level cache.
constexpr qint64 blockBytes = 16 * 1024;
constexpr qint64 cacheLineBytes = 64;

struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

QString hexOf(const unsigned char* digest, unsigned int length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

} // namespace

QString sha256Hex(QByteArrayView bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return hexOf(digest, length);
}

std::optional<QString> sha256HexOfFile(int handle)
{
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    const qint64 size = file.size();
    if (size == 0)
        return sha256Hex({}); // an empty file cannot be mapped, but has a digest
    const uchar* bytes = file.map(0, size);
    if (!bytes)
        return std::nullopt;
    // Fill the page tables at once rather than fault page by page; where the kernel cannot, the
    // pages come in on demand.
    ::madvise(const_cast<uchar*>(bytes), size_t(size), MADV_POPULATE_READ);

    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    bool hashed = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (qint64 offset = 0; hashed && offset < size; offset += blockBytes) {
        const qint64 ahead = offset + blockBytes;
        for (qint64 line = ahead; line < std::min(ahead + blockBytes, size); line += cacheLineBytes)
            __builtin_prefetch(bytes + line);
        hashed =
            EVP_DigestUpdate(context.get(), bytes + offset, size_t(std::min(blockBytes, size - offset))) == 1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    hashed = hashed && EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
    file.unmap(const_cast<uchar*>(bytes));
    if (!hashed)
        return std::nullopt;
    return hexOf(digest, length);
}

} // namespace platform
