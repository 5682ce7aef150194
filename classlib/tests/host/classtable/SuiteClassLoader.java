package mivoclasstable;

import java.io.ByteArrayInputStream;
import java.io.InputStream;

/** Stands in for the suite class loader: records what Class asks it. */
final class SuiteClassLoader {
    static SuiteClassLoader current;
    final StringBuilder asked = new StringBuilder();

    static SuiteClassLoader current() {
        return current;
    }

    Class loadClass(String name) throws ClassNotFoundException {
        asked.append("class ").append(name).append(';');
        throw new ClassNotFoundException("loader: " + name);
    }

    InputStream getResourceAsStream(String name) {
        asked.append(name).append(';');
        return new ByteArrayInputStream(new byte[0]);
    }
}
