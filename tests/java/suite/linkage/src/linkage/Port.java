package linkage;

/** As compiled against; the JAR's (changed/) adds close(), which Lib.openAndClose calls. */
public interface Port {
    int open();
}
