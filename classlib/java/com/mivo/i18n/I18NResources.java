package com.mivo.i18n;

/** The texts compiled into the program; its static initialiser makes the one I18N instance. */
public class I18NResources extends I18N {
    static {
        new I18NResources();
    }
}
