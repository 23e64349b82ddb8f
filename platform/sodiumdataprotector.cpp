/*
 * Seals bytes with libsodium's secretbox into one block: nonce, tag, then ciphertext. Both
 * directions first ask key(), which reads the key file, or creates it when there is none, and
 * keeps the key in memory until destruction. Errors travel as text, and readKey() giving neither
 * key nor error is the signal that lets creation go ahead. The cached key has no lock, so calls on
 * one object must not overlap.
 */
#ifndef _WIN32

#include "platform/sodiumdataprotector.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine {
namespace {

constexpr std::size_t nonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t tagBytes = crypto_secretbox_MACBYTES;
static_assert(crypto_secretbox_KEYBYTES == 32);

// Takes the reason from errno, so it must run before another system call can replace it.
std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        // A failed open leaves a negative value here, and there is nothing to close then.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Creates the folder and its missing parents, each readable by the user alone.
bool makeFolders(const std::string &folder, std::string &error)
{
    // The search starts at 1 to skip a leading slash: "/a/b" yields "/a", then find() returns npos
    // and substr() takes the whole path as the last part.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // A part that already exists counts as made and keeps the mode it has.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = systemError("cannot create the key's folder " + part);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

// Why a key file cannot hold this user's key, or nothing when it can.
std::string whatIsWrongWithKeyFile(const struct stat &status, std::size_t keySize)
{
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    if (status.st_uid != ::geteuid())
        return "belongs to another user";
    if (status.st_size != off_t(keySize))
        return "holds " + std::to_string(status.st_size) + " bytes, not " + std::to_string(keySize);
    return {};
}

bool writeAll(int fd, const std::uint8_t *bytes, std::size_t size)
{
    // write() may take only some of the bytes: if 20 of 32 go out, the next round starts 20
    // further on with 12 left. An interrupted call is simply repeated.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

SodiumDataProtector::SodiumDataProtector(std::string keyFile)
    : m_keyFile(std::move(keyFile))
{
}

SodiumDataProtector::~SodiumDataProtector()
{
    // Unlike a plain memset, this wipe is not optimised away.
    if (m_key)
        sodium_memzero(m_key->data(), m_key->size());
}

DataProtector::Outcome SodiumDataProtector::protect(std::span<const std::uint8_t> plain)
{
    std::string error;
    const Key *secret = key(error);
    if (!secret)
        return Outcome::failure(error);
    // With a 24-byte nonce and a 16-byte tag, 5 plain bytes become 45.
    Bytes sealed(nonceBytes + tagBytes + plain.size());
    // Each call needs a new nonce, since repeating one under the same key would reveal relations
    // between the plain texts.
    randombytes_buf(sealed.data(), nonceBytes);
    crypto_secretbox_easy(sealed.data() + nonceBytes, plain.data(), plain.size(), sealed.data(), secret->data());
    return { std::move(sealed), {} };
}

DataProtector::Outcome SodiumDataProtector::unprotect(std::span<const std::uint8_t> protectedBytes)
{
    // Keeps the subtraction below from wrapping round; exactly 40 bytes pass and stand for empty
    // plain text.
    if (protectedBytes.size() < nonceBytes + tagBytes)
        return Outcome::failure("the protected bytes are too short");
    std::string error;
    const Key *secret = key(error);
    if (!secret)
        return Outcome::failure(error);
    Bytes plain(protectedBytes.size() - nonceBytes - tagBytes);
    // The tag is checked as part of opening, so altered bytes or another key end in an error
    // rather than in garbage.
    if (crypto_secretbox_open_easy(plain.data(), protectedBytes.data() + nonceBytes, protectedBytes.size() - nonceBytes,
            protectedBytes.data(), secret->data())
        != 0)
        return Outcome::failure("the protected bytes were made under another key or are damaged");
    return { std::move(plain), {} };
}

const SodiumDataProtector::Key *SodiumDataProtector::key(std::string &error)
{
    // The pointer leads into m_key, which is not reset once filled, so it holds as long as this
    // object.
    if (m_key)
        return &*m_key;
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0) {
        error = "libsodium could not be initialised";
        return nullptr;
    }
    m_key = readKey(error);
    // A file that exists but cannot be used is reported, not replaced: a new key would make
    // everything sealed before unreadable.
    if (!m_key && error.empty())
        m_key = createKey(error);
    return m_key ? &*m_key : nullptr;
}

// Nothing and no error when the file does not exist yet.
std::optional<SodiumDataProtector::Key> SodiumDataProtector::readKey(std::string &error) const
{
    const Descriptor file(::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno != ENOENT)
            error = systemError("cannot open the key file " + m_keyFile);
        return std::nullopt;
    }
    struct stat status { };
    // Examines the open descriptor rather than the path, so the checks concern the very file that
    // is read below.
    if (::fstat(file.get(), &status) != 0) {
        error = systemError("cannot examine the key file " + m_keyFile);
        return std::nullopt;
    }
    const std::string wrong = whatIsWrongWithKeyFile(status, sizeof(Key));
    if (!wrong.empty()) {
        error = "the key file " + m_keyFile + " " + wrong;
        return std::nullopt;
    }
    // A key others could read protects nothing from them; take their access away before using it.
    if ((status.st_mode & 077) != 0 && ::fchmod(file.get(), 0600) != 0) {
        error = systemError("cannot make the key file private " + m_keyFile);
        return std::nullopt;
    }
    Key key {};
    if (::read(file.get(), key.data(), key.size()) != ssize_t(key.size())) {
        error = systemError("cannot read the key file " + m_keyFile);
        return std::nullopt;
    }
    return key;
}

// The key is written whole to a private temporary file and only then linked under its name, so a reader never sees
// half a key, and of two processes making a key at once the second takes the first one's.
std::optional<SodiumDataProtector::Key> SodiumDataProtector::createKey(std::string &error) const
{
    const std::size_t slash = m_keyFile.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(m_keyFile.substr(0, slash), error))
        return std::nullopt;
    // The temporary file sits beside the key file because a hard link cannot cross file systems.
    std::string temporary = m_keyFile + ".XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        error = systemError("cannot create a key file beside " + m_keyFile);
        return std::nullopt;
    }
    Key key {};
    randombytes_buf(key.data(), key.size());
    const bool written
        = ::fchmod(file.get(), 0600) == 0 && writeAll(file.get(), key.data(), key.size()) && ::fsync(file.get()) == 0;
    // link() fails when the name is taken, where a rename would overwrite the other process's key.
    const bool linked = written && ::link(temporary.c_str(), m_keyFile.c_str()) == 0;
    // Saved here because the unlink that follows may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked)
        return key;
    sodium_memzero(key.data(), key.size());
    if (written && linkError == EEXIST)
        return readKey(error);
    errno = linkError;
    error = systemError("cannot write the key file " + m_keyFile);
    return std::nullopt;
}

} // namespace tessarine

#endif
