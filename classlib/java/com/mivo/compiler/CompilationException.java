package com.mivo.compiler;

/**
 * A suite could not be compiled or loaded for a reason its starter acts on: 0 no class of the
 * suite could be defined, 2 the stored image file does not exist, 3 the stored image was made
 * for another run-time image or header value (or is no stored image at all).
 */
public class CompilationException extends Exception {
    private final int code;

    public CompilationException(int code) {
        super("compilation failed: " + code);
        this.code = code;
    }

    public int getCode() {
        return code;
    }
}
