/*
 * Seals and opens byte strings with libsodium under one key kept in a file. protect() and
 * unprotect() both get the key from key(), which holds it in m_key after the first success; before
 * that it asks readKey(), and createKey() only when there is no file yet. Sealed bytes are laid
 * out as nonce, tag, ciphertext, and unprotect() relies on that order. Failures travel back as
 * Result values, with systemError() adding the system's reason.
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
// The header spells the key's size as a plain 32; the build stops here if the library's size ever
// differs from it.
static_assert(crypto_secretbox_KEYBYTES == 32);

// Takes its reason from errno, so it has to run before another call can overwrite that.
Failure systemError(const std::string &what)
{
    return { what + ": " + std::strerror(errno) };
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    // A copy would close the same descriptor number a second time, perhaps after it had been given
    // to another file.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Creates the folder and its missing parents, each readable by the user alone.
Result<void> makeFolders(const std::string &folder)
{
    // The search starts at 1 to step over a leading slash: "/a/b" makes "/a" first, then, with no
    // slash left, the whole "/a/b", and returns.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // A folder that already exists counts as success and keeps its mode; 0700 goes only to
        // those made here.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return systemError("cannot create the key's folder " + part);
        if (slash == std::string::npos)
            return {};
    }
}

// Whether the key file can hold this user's key.
Result<void> checkKeyFile(const std::string &keyFile, const struct stat &status, std::size_t keySize)
{
    const auto wrong = [&keyFile](const std::string &why) { return Failure { "the key file " + keyFile + " " + why }; };
    if (!S_ISREG(status.st_mode))
        return wrong("is not a regular file");
    if (status.st_uid != ::geteuid())
        return wrong("belongs to another user");
    // The size must match exactly, so an empty or cut-off file is reported and not replaced by a
    // new key.
    if (status.st_size != off_t(keySize))
        return wrong("holds " + std::to_string(status.st_size) + " bytes, not " + std::to_string(keySize));
    return {};
}

// write() may take fewer bytes than it was offered: if 20 of 32 go out, the next turn offers the
// remaining 12. An interrupted call is repeated; any other result of zero or below ends in false.
bool writeAll(int fd, const std::uint8_t *bytes, std::size_t size)
{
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
    // An ordinary fill just before destruction could be optimised away; sodium_memzero is not.
    if (m_key)
        sodium_memzero(m_key->data(), m_key->size());
}

Result<DataProtector::Bytes> SodiumDataProtector::protect(std::span<const std::uint8_t> plain)
{
    const Result<const Key *> secret = key();
    if (!secret.ok())
        return secret.error();
    // The nonce takes 24 bytes and the tag 16, so 10 plain bytes become 50.
    Bytes sealed(nonceBytes + tagBytes + plain.size());
    // Each call draws a new nonce, since repeating one under the same key would break secretbox's
    // secrecy. It is stored unencrypted in front because opening needs it again.
    randombytes_buf(sealed.data(), nonceBytes);
    crypto_secretbox_easy(
        sealed.data() + nonceBytes, plain.data(), plain.size(), sealed.data(), secret.value()->data());
    return sealed;
}

Result<DataProtector::Bytes> SodiumDataProtector::unprotect(std::span<const std::uint8_t> protectedBytes)
{
    // Without this check the unsigned subtraction for the plain size would wrap round. Exactly 40
    // bytes pass and give an empty result.
    if (protectedBytes.size() < nonceBytes + tagBytes)
        return Failure { "the protected bytes are too short" };
    const Result<const Key *> secret = key();
    if (!secret.ok())
        return secret.error();
    Bytes plain(protectedBytes.size() - nonceBytes - tagBytes);
    // The tag is checked before anything is decrypted, so a changed nonce, tag or ciphertext fails
    // just as a different key does.
    if (crypto_secretbox_open_easy(plain.data(), protectedBytes.data() + nonceBytes, protectedBytes.size() - nonceBytes,
            protectedBytes.data(), secret.value()->data())
        != 0)
        return Failure { "the protected bytes were made under another key or are damaged" };
    return plain;
}

// The pointer leads into m_key, which is set once and not replaced, so it holds for as long as
// this object lives.
Result<const SodiumDataProtector::Key *> SodiumDataProtector::key()
{
    if (m_key)
        return &*m_key;
    // A repeated initialisation returns 1, which is fine; only a negative result is a failure. It
    // comes before createKey() draws random bytes.
    if (sodium_init() < 0)
        return Failure { "libsodium could not be initialised" };
    Result<std::optional<Key>> read = readKey();
    if (!read.ok())
        return read.error();
    if (read.value()) {
        m_key = read.value();
    } else {
        Result<Key> created = createKey();
        if (!created.ok())
            return created.error();
        m_key = created.value();
    }
    return &*m_key;
}

Result<std::optional<SodiumDataProtector::Key>> SodiumDataProtector::readKey() const
{
    // With O_NOFOLLOW a symbolic link in the file's place fails to open, with an error other than
    // ENOENT, so it is reported and not taken for a missing key.
    const Descriptor file(::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno != ENOENT)
            return systemError("cannot open the key file " + m_keyFile);
        return std::optional<Key>();
    }
    struct stat status { };
    // Examining the open descriptor, not the path, means the checks apply to the very file that is
    // read below.
    if (::fstat(file.get(), &status) != 0)
        return systemError("cannot examine the key file " + m_keyFile);
    if (Result<void> usable = checkKeyFile(m_keyFile, status, sizeof(Key)); !usable.ok())
        return usable.error();
    // A key others could read protects nothing from them; take their access away before using it.
    if ((status.st_mode & 077) != 0 && ::fchmod(file.get(), 0600) != 0)
        return systemError("cannot make the key file private " + m_keyFile);
    Key key {};
    if (::read(file.get(), key.data(), key.size()) != ssize_t(key.size()))
        return systemError("cannot read the key file " + m_keyFile);
    return std::optional<Key>(key);
}

// The key is written whole to a private temporary file and only then linked under its name, so a reader never sees
// half a key, and of two processes making a key at once the second takes the first one's.
Result<SodiumDataProtector::Key> SodiumDataProtector::createKey() const
{
    const std::size_t slash = m_keyFile.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (Result<void> made = makeFolders(m_keyFile.substr(0, slash)); !made.ok())
            return made.error();
    }
    // mkostemp() writes the chosen name over the X's in place. The file sits beside the final one
    // because a hard link cannot cross file systems.
    std::string temporary = m_keyFile + ".XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return systemError("cannot create a key file beside " + m_keyFile);
    Key key {};
    randombytes_buf(key.data(), key.size());
    // The steps stop at the first failure, and fsync() comes last so that the key's bytes reach
    // the disk before its name appears.
    const bool written
        = ::fchmod(file.get(), 0600) == 0 && writeAll(file.get(), key.data(), key.size()) && ::fsync(file.get()) == 0;
    // link() refuses a name that exists, where a rename would overwrite a key another process may
    // already be using.
    const bool linked = written && ::link(temporary.c_str(), m_keyFile.c_str()) == 0;
    // Saved here because unlink() may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked)
        return key;
    sodium_memzero(key.data(), key.size());
    // EEXIST counts only if the link was really tried. The other process's key then goes through
    // the same checks as any key file.
    if (written && linkError == EEXIST) {
        Result<std::optional<Key>> theirs = readKey();
        if (!theirs.ok())
            return theirs.error();
        if (!theirs.value())
            return Failure { "the key file " + m_keyFile + " went away as another process made it" };
        return *theirs.value();
    }
    errno = linkError;
    return systemError("cannot write the key file " + m_keyFile);
}

} // namespace tessarine

#endif
