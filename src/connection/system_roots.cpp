#include "connection/system_roots.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#ifdef _WIN32
// After OpenSSL's headers: the system's define names that OpenSSL's use.
#include <windows.h>
#include <wincrypt.h>
#endif

namespace zarvok::connection {

#ifdef _WIN32

int AddSystemRoots(X509_STORE* store) {
    int added = 0;
    // The machine's and the user's trusted roots, as every Windows program sees them.
    HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
    if (!roots) return 0;
    PCCERT_CONTEXT cert = nullptr;
    while ((cert = CertEnumCertificatesInStore(roots, cert)) != nullptr) {
        const unsigned char* der = cert->pbCertEncoded;
        X509* x = d2i_X509(nullptr, &der, static_cast<long>(cert->cbCertEncoded));
        if (!x) continue;
        // A certificate that is already in the store is no failure.
        if (X509_STORE_add_cert(store, x) == 1) ++added;
        X509_free(x);
    }
    CertCloseStore(roots, 0);
    ERR_clear_error();
    return added;
}

#else

int AddSystemRoots(X509_STORE*) { return 0; }

#endif

}  // namespace zarvok::connection
