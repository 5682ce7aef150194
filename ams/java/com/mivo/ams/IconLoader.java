package com.mivo.ams;

import com.mivo.io.FileUtil;
import com.mivo.io.NativeFile;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.Vector;
import javax.microedition.lcdui.Image;

/**
 * The images of the manager's screens by file name, asked of the registered sources in their
 * order; the application manager registers the base directory's files at its start.
 */
public final class IconLoader {
    /** A place images come from. */
    public abstract static class Source {
        /** The image of that name, or null. */
        public abstract Image getImage(String name);
    }

    /** The base directory's files, decoded as they are asked for. */
    public static final class FileSource extends Source {
        public Image getImage(String name) {
            String path = FileUtil.absolutePath(name);
            if (!NativeFile.isFile(path)) {
                return null;
            }
            try {
                return Image.createImage(new ByteArrayInputStream(NameValueProperties.readAll(path)));
            } catch (IOException e) {
                return null;
            } catch (IllegalArgumentException e) {
                return null;  // not an image this system decodes
            }
        }
    }

    private static Vector sources;

    private IconLoader() {
    }

    public static synchronized void addSource(Source source) {
        if (sources == null) {
            sources = new Vector(10, 0);
        }
        sources.addElement(source);
    }

    /** The first source's non-null answer; null when no source has the image. */
    public static Image getImage(String name) {
        Vector list;
        synchronized (IconLoader.class) {
            if (sources == null) {
                return null;
            }
            list = sources;
        }
        for (int i = 0; i < list.size(); i++) {
            Image image = ((Source) list.elementAt(i)).getImage(name);
            if (image != null) {
                return image;
            }
        }
        return null;
    }
}
