// Makes the update-signing key pair of a build once: the secret half stays in the build folder (the
// demo's update and the tests sign with it), the public half becomes a header the program compiles
// in. A key already made is kept, so a rebuild does not invalidate what was signed before.
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <secret key file> <public key header>\n", argv[0]);
        return 2;
    }
    if (sodium_init() < 0)
        return 1;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old.size() == sizeof sk) {
        std::copy(old.begin(), old.end(), sk);
        crypto_sign_ed25519_sk_to_pk(pk, sk);
    } else {
        crypto_sign_keypair(pk, sk);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sk), sizeof sk);
        if (!out)
            return 1;
    }
    std::string header = "#pragma once\n// Made by the build: the public key that update manifests are checked against.\n"
                         "static const unsigned char kUpdatePublicKey[32] = {";
    char hex[8];
    for (size_t i = 0; i < sizeof pk; ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02x", i ? ", " : "", pk[i]);
        header += hex;
    }
    header += "};\n";
    std::ofstream out(argv[2], std::ios::trunc);
    out << header;
    return out ? 0 : 1;
}
