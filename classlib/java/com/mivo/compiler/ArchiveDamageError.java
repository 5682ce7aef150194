package com.mivo.compiler;

/**
 * A compilation stopped at a class entry of the suite's archive that cannot be read whole: its
 * directory declares more than its data can inflate to, or its data does not inflate to the
 * size and CRC-32 declared (a damaged archive, or one made to exhaust memory). The message is
 * "ENTRY: why", the entry's name as the archive spells it.
 */
public class ArchiveDamageError extends Error {
    public ArchiveDamageError() {
    }

    public ArchiveDamageError(String message) {
        super(message);
    }
}
