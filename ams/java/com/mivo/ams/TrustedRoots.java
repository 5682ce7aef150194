package com.mivo.ams;

/**
 * The trusted key store's check of a suite's root, as the suite database asks it: 1 the root is
 * present and trusted; 2 or 4 it is not (run refused with -7); 3 it is disabled (-8). This build
 * has no key store of its own yet, so every recorded root counts as present.
 */
final class TrustedRoots {
    private TrustedRoots() {
    }

    static int checkRootKey(String rootKeyHash, String rootCertHash, String domain) {
        return 1;
    }
}
