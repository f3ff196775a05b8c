#pragma once

#include <openssl/ossl_typ.h>

namespace zarvok::connection {

// Adds the operating system's trusted root certificates to the store and
// returns how many were added. On Windows the roots live in the system's
// certificate store, which OpenSSL does not read by itself; elsewhere
// OpenSSL's default paths already are the system's, and this adds none.
int AddSystemRoots(X509_STORE* store);

}  // namespace zarvok::connection
