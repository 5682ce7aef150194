package com.mivo.ams;

/** A status report not delivered yet ("notify.data" holds the list). */
public final class PendingReport {
    int retriesLeft;
    final String statusText;
    /** "" for the installer's final reports, null for deletion notices and stored cancellations. */
    final String key;
    final String url;

    PendingReport(int retriesLeft, String key, String statusText, String url) {
        this.retriesLeft = retriesLeft;
        this.key = key;
        this.statusText = statusText;
        this.url = url;
    }
}
