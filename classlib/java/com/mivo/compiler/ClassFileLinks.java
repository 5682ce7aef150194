package com.mivo.compiler;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;

/** The classes a class file's header links its class to: its superclass and its interfaces. */
final class ClassFileLinks {
    private ClassFileLinks() {
    }

    /**
     * Dotted names, the superclass first (null for a class without one), then the interfaces;
     * null for bytes that are no class file.
     */
    static String[] read(byte[] classFile) {
        try {
            DataInputStream in = new DataInputStream(new ByteArrayInputStream(classFile));
            if (in.readInt() != 0xCAFEBABE) {
                return null;
            }
            in.skipBytes(4);  // the versions
            int count = in.readUnsignedShort();
            String[] texts = new String[count];
            int[] classNames = new int[count];
            for (int i = 1; i < count; i++) {
                switch (in.readUnsignedByte()) {
                    case 1: texts[i] = in.readUTF(); break;
                    case 7: classNames[i] = in.readUnsignedShort(); break;
                    case 8: in.skipBytes(2); break;
                    case 3: case 4: case 9: case 10: case 11: case 12: in.skipBytes(4); break;
                    case 5: case 6: in.skipBytes(8); i++; break;  // a long or double takes two entries
                    default: return null;
                }
            }
            in.skipBytes(4);  // access flags, this class
            int superClass = in.readUnsignedShort();
            String[] links = new String[1 + in.readUnsignedShort()];
            links[0] = superClass == 0 ? null : className(texts, classNames, superClass);
            for (int k = 1; k < links.length; k++) {
                links[k] = className(texts, classNames, in.readUnsignedShort());
            }
            return links;
        } catch (IOException e) {
            return null;
        } catch (RuntimeException e) {
            return null;  // an index outside the pool: damaged
        }
    }

    private static String className(String[] texts, int[] classNames, int index) {
        String name = texts[classNames[index]];
        if (name == null) {
            throw new IllegalArgumentException();
        }
        return name.replace('/', '.');
    }
}
