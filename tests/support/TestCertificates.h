#pragma once
// Certificates for TLS tests, made with the real `openssl` command in a private folder:
// authorities of our own, and server certificates they sign for chosen names, valid now or
// already expired. A program trusts an authority when SSL_CERT_FILE names its file.
#include "tests/state/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::test {

class TestCertificates {
public:
    struct Issued {
        std::filesystem::path cert, key;
    };

    const std::filesystem::path& dir() const { return dir_.path(); }

    // A self-signed authority; its certificate is the file to trust.
    Issued Authority(const std::string& name) {
        Issued ca{dir() / (name + ".pem"), dir() / (name + ".key")};
        Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=" + name +
            "' -keyout " + ca.key.string() + " -out " + ca.cert.string());
        return ca;
    }

    // A server certificate signed by `ca` for names such as "DNS:localhost" and
    // "IP:127.0.0.1"; days -1 makes one that expired yesterday. The certificate file holds
    // the chain: the server's own first, then the authority's.
    Issued Server(const Issued& ca, const std::string& file, const std::vector<std::string>& names, int days = 2) {
        Issued out{dir() / (file + ".pem"), dir() / (file + ".key")};
        const auto request = dir() / (file + ".csr"), extensions = dir() / (file + ".ext"), own = dir() / (file + ".own");
        std::string altNames;
        for (const auto& n : names) altNames += (altNames.empty() ? "" : ",") + n;
        std::ofstream(extensions) << "subjectAltName=" << altNames << "\nextendedKeyUsage=serverAuth\n";
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=" + file + "' -keyout " +
            out.key.string() + " -out " + request.string());
        Run("openssl x509 -req -in " + request.string() + " -CA " + ca.cert.string() + " -CAkey " + ca.key.string() +
            " -CAcreateserial -days " + std::to_string(days) + " -extfile " + extensions.string() + " -out " + own.string());
        Concatenate({own, ca.cert}, out.cert);
        return out;
    }

    // A certificate that signs itself, trusted by nobody.
    Issued SelfSigned(const std::string& file, const std::string& names) {
        Issued out{dir() / (file + ".pem"), dir() / (file + ".key")};
        Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=" + file +
            "' -addext subjectAltName=" + names + " -keyout " + out.key.string() + " -out " + out.cert.string());
        return out;
    }

    // One file holding several certificates, as a trust bundle or a chain.
    static void Concatenate(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& to) {
        std::stringstream all;
        for (const auto& p : parts) all << std::ifstream(p).rdbuf();
        const auto temporary = to.string() + ".new";
        std::ofstream(temporary) << all.str();
        std::filesystem::rename(temporary, to);   // a reader sees the old file or the new one
    }

private:
    void Run(const std::string& command) {
        const auto log = dir() / "openssl.log";
        if (std::system((command + " >>" + log.string() + " 2>&1").c_str()) != 0) {
            std::stringstream text;
            text << std::ifstream(log).rdbuf();
            throw std::runtime_error("openssl failed: " + command + "\n" + text.str());
        }
    }

    TempDir dir_;
};

}  // namespace qel::test
