// Signs a file with the build's update key: writes <file>.sig (the 64-byte Ed25519 signature).
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

static std::vector<unsigned char> readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <secret key file> <file>\n", argv[0]);
        return 2;
    }
    // A negative value alone means failure; sodium_init() returns 1 when the library is already
    // initialised.
    if (sodium_init() < 0)
        return 1;
    const std::vector<unsigned char> sk = readAll(argv[1]);
    // A key file that cannot be opened reads as empty and is refused here as well.
    if (sk.size() != crypto_sign_SECRETKEYBYTES) {
        std::fprintf(stderr, "%s: not a signing key\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> data = readAll(argv[2]);
    unsigned char sig[crypto_sign_BYTES];
    // The signature is detached: the file itself stays unchanged. Its length need not be returned,
    // since it always equals crypto_sign_BYTES.
    crypto_sign_detached(sig, nullptr, data.data(), data.size(), sk.data());
    std::ofstream out(std::string(argv[2]) + ".sig", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sig), sizeof sig);
    // If the .sig file could not be opened, the stream is in a failed state and the exit code is
    // 1.
    return out ? 0 : 1;
}
