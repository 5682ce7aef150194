/** Object, System, Runtime, Throwable and the exception classes. */
public class SystemTest {
    public static void main(String[] args) {
        arraycopyChecks();
        arraycopyCopies();
        objects();
        monitors();
        properties();
        throwables();
    }

    static void copy(String label, final Object src, final int srcPos, final Object dst, final int dstPos,
            final int length) {
        new Check(label) {
            Object run() {
                System.arraycopy(src, srcPos, dst, dstPos, length);
                return "copied";
            }
        }.show();
    }

    static String ints(int[] a) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            sb.append(i == 0 ? "" : " ").append(a[i]);
        }
        return sb.toString();
    }

    static void arraycopyChecks() {
        copy("null src", null, 0, new int[1], 0, 1);
        copy("null dst", new int[1], 0, null, 0, 1);
        copy("null src, non-array dst", null, 0, "x", 0, 1);
        copy("non-array src", "abc", 0, new char[3], 0, 1);
        copy("non-array dst", new char[3], 0, "abc", 0, 1);
        copy("int[] to long[]", new int[1], 0, new long[1], 0, 1);
        copy("int[] to Object[]", new int[1], 0, new Object[1], 0, 1);
        copy("Object[] to int[]", new Object[1], 0, new int[1], 0, 1);
        copy("type before range: int[] to long[] at 5", new int[1], 5, new long[1], 0, 1);
        copy("srcPos -1", new int[3], -1, new int[3], 0, 1);
        copy("dstPos -1", new int[3], 0, new int[3], -1, 1);
        copy("length -1", new int[3], 0, new int[3], 0, -1);
        copy("srcPos + length past end", new int[3], 2, new int[3], 0, 2);
        copy("dstPos + length past end", new int[3], 0, new int[3], 2, 2);
        copy("length 0 at src end", new int[3], 3, new int[3], 3, 0);
        copy("length 0 past src end", new int[3], 4, new int[3], 0, 0);
        copy("length 0 int[] to long[]", new int[0], 0, new long[0], 0, 0);
    }

    static void arraycopyCopies() {
        int[] a = {1, 2, 3, 4, 5, 6};
        System.arraycopy(a, 0, a, 2, 4);
        Check.p("overlap upwards", ints(a));
        int[] b = {1, 2, 3, 4, 5, 6};
        System.arraycopy(b, 2, b, 0, 4);
        Check.p("overlap downwards", ints(b));
        char[] c = {'a', 'b', 'c', 'd'};
        System.arraycopy(c, 1, c, 0, 3);
        Check.p("char[] within", new String(c));
        long[] l = {1L, 2L, Long.MIN_VALUE};
        long[] l2 = new long[4];
        System.arraycopy(l, 0, l2, 1, 3);
        Check.p("long[] copy", l2[0] + " " + l2[1] + " " + l2[2] + " " + l2[3]);
        byte[] bytes = {1, 2, 3, 4, 5};
        byte[] bytes2 = new byte[3];
        System.arraycopy(bytes, 1, bytes2, 0, 3);
        Check.p("byte[] copy", Check.bytes(bytes2));
        boolean[] flags = {true, false, true};
        boolean[] flags2 = new boolean[3];
        System.arraycopy(flags, 1, flags2, 1, 2);
        Check.p("boolean[] copy", flags2[0] + " " + flags2[1] + " " + flags2[2]);
        short[] shorts = {-1, 2};
        short[] shorts2 = new short[2];
        System.arraycopy(shorts, 0, shorts2, 0, 2);
        Check.p("short[] copy", shorts2[0] + " " + shorts2[1]);
        double[] doubles = {0.5, -2.0};
        double[] doubles2 = new double[2];
        System.arraycopy(doubles, 0, doubles2, 0, 2);
        Check.p("double[] copy", (doubles2[0] == 0.5) + " " + (doubles2[1] == -2.0));

        String[] strings = {"x", "y", "z"};
        Object[] objects = new Object[3];
        System.arraycopy(strings, 0, objects, 0, 3);
        Check.p("String[] to Object[]", objects[0] + " " + objects[1] + " " + objects[2]);
        Object[] mixed = {"s", new Integer(1), "t"};
        final String[] target = new String[3];
        copy("Object[] {String, Integer, String} to String[]", mixed, 0, target, 0, 3);
        Check.p("elements before the bad one", target[0] + " " + target[1] + " " + target[2]);
        Object[] integers = {new Integer(4), new Integer(5)};
        Integer[] boxed = new Integer[2];
        System.arraycopy(integers, 0, boxed, 0, 2);
        Check.p("Object[] of Integers to Integer[]", boxed[0] + " " + boxed[1]);
        Object[][] nested = {new Object[] {"n"}};
        Object[] flat = new Object[1];
        System.arraycopy(nested, 0, flat, 0, 1);
        Check.p("Object[][] to Object[]", ((Object[]) flat[0])[0]);
        Object[] self = {"a", "b", "c", "d"};
        System.arraycopy(self, 0, self, 1, 3);
        Check.p("Object[] overlap upwards", self[0] + " " + self[1] + " " + self[2] + " " + self[3]);
    }

    static void objects() {
        Object o = new Object();
        Check.p("Object.toString form", o.toString().equals("java.lang.Object@" + Integer.toHexString(o.hashCode())));
        Check.p("hashCode stable", o.hashCode() == o.hashCode());
        Check.p("identityHashCode is hashCode", System.identityHashCode(o) == o.hashCode());
        Check.p("identityHashCode(null)", new Integer(System.identityHashCode(null)));
        Check.p("equals is identity", o.equals(o) + " " + o.equals(new Object()) + " " + o.equals(null));
        Check.p("getClass", o.getClass().getName() + " " + "s".getClass().getName() + " " + new int[0].getClass().getName());
        Object custom = new Object() {
            public int hashCode() {
                return 0xBEEF;
            }
        };
        Check.p("toString uses the overriding hashCode", custom.toString().endsWith("@beef"));
        Check.p("identityHashCode ignores it", System.identityHashCode(custom) != 0xBEEF);
        Runtime rt = Runtime.getRuntime();
        Check.p("one Runtime", rt == Runtime.getRuntime());
        long total = rt.totalMemory();
        long free = rt.freeMemory();
        Check.p("memory figures", (total > 0) + " " + (free >= 0) + " " + (free <= total));
        rt.gc();
        System.gc();
        Check.p("clock after 2001", System.currentTimeMillis() > 1000000000000L);
    }

    static void monitors() {
        final Object lock = new Object();
        new Check("notify without the lock") {
            Object run() {
                lock.notify();
                return "returned";
            }
        }.show();
        new Check("notifyAll without the lock") {
            Object run() {
                lock.notifyAll();
                return "returned";
            }
        }.show();
        new Check("wait without the lock") {
            Object run() throws Exception {
                lock.wait();
                return "returned";
            }
        }.show();
        new Check("wait(-1) without the lock") {
            Object run() throws Exception {
                lock.wait(-1);
                return "returned";
            }
        }.show();
        new Check("wait(0, 1000000) without the lock") {
            Object run() throws Exception {
                lock.wait(0, 1000000);
                return "returned";
            }
        }.show();
        new Check("wait(0, -1) without the lock") {
            Object run() throws Exception {
                lock.wait(0, -1);
                return "returned";
            }
        }.show();
        new Check("notify and notifyAll with the lock") {
            Object run() {
                synchronized (lock) {
                    lock.notify();
                    lock.notifyAll();
                }
                return "returned";
            }
        }.show();
        new Check("wait(1) with the lock") {
            Object run() throws Exception {
                synchronized (lock) {
                    lock.wait(1);
                }
                return "returned";
            }
        }.show();
        new Check("wait(0, 999999) with the lock") {
            Object run() throws Exception {
                synchronized (lock) {
                    lock.wait(0, 999999);
                }
                return "returned";
            }
        }.show();
        new Check("wait(0, 1) with the lock ends") {
            Object run() throws Exception {
                synchronized (lock) {
                    lock.wait(0, 1);
                }
                return "returned";
            }
        }.show();
        new Check("wait(Long.MAX_VALUE) when interrupted") {
            Object run() throws Exception {
                Thread.currentThread().interrupt();
                synchronized (lock) {
                    lock.wait(Long.MAX_VALUE);
                }
                return "returned";
            }
        }.show();
        new Check("wait() when interrupted") {
            Object run() throws Exception {
                Thread.currentThread().interrupt();
                synchronized (lock) {
                    lock.wait();
                }
                return "returned";
            }
        }.show();
        new Check("wait(5) after the interrupt was taken") {
            Object run() throws Exception {
                synchronized (lock) {
                    lock.wait(5);
                }
                return "returned";
            }
        }.show();
    }

    static void properties() {
        new Check("getProperty(null)") {
            Object run() {
                return System.getProperty(null);
            }
        }.show();
        new Check("getProperty('')") {
            Object run() {
                return System.getProperty("");
            }
        }.show();
        Check.p("getProperty(no.such.property)", System.getProperty("no.such.property"));
    }

    static void throwables() {
        Check.p("AIOOBE(5)", new ArrayIndexOutOfBoundsException(5).getMessage());
        Check.p("AIOOBE(-1)", new ArrayIndexOutOfBoundsException(-1).getMessage());
        Check.p("SIOOBE(7)", new StringIndexOutOfBoundsException(7).getMessage());
        Check.p("NPE()", new NullPointerException());
        Check.p("NPE().getMessage()", new NullPointerException().getMessage());
        Check.p("IAE(bad)", new IllegalArgumentException("bad"));
        Check.p("Throwable()", new Throwable());
        Check.p("Throwable(m)", new Throwable("m").getMessage());
        Check.p("Error(e)", new Error("e"));
        Check.p("OutOfMemoryError", new OutOfMemoryError("oom"));
        Check.p("EmptyStackException", new java.util.EmptyStackException().getMessage());
        Check.p("UnsupportedEncodingException(x)", new java.io.UnsupportedEncodingException("x"));
        Check.p("InterruptedIOException bytes", new Integer(new java.io.InterruptedIOException("i").bytesTransferred));
        Throwable[] all = {
            new ArithmeticException(), new ArrayStoreException(), new ClassCastException(),
            new NumberFormatException(), new IllegalMonitorStateException(), new NegativeArraySizeException(),
            new SecurityException(), new ClassNotFoundException(), new IllegalAccessException(),
            new InstantiationException(), new InterruptedException(), new NoClassDefFoundError(),
            new IllegalThreadStateException(), new java.util.NoSuchElementException(), new java.io.EOFException(),
            new java.io.UTFDataFormatException(), new StringIndexOutOfBoundsException("s"),
        };
        for (int i = 0; i < all.length; i++) {
            Throwable t = all[i];
            System.out.println(t + " runtime=" + (t instanceof RuntimeException)
                    + " error=" + (t instanceof Error) + " io=" + (t instanceof java.io.IOException)
                    + " iae=" + (t instanceof IllegalArgumentException)
                    + " ioobe=" + (t instanceof IndexOutOfBoundsException)
                    + " vme=" + (t instanceof VirtualMachineError));
        }
        try {
            throw new ClassCastException("thrown");
        } catch (RuntimeException e) {
            Check.p("caught", e);
        }
    }
}
