package java.util;

public interface Enumeration {
    public abstract boolean hasMoreElements();

    public abstract Object nextElement();
}
