/**
 * Shapes a hostile program takes against the class library and the run time: Class.forName of
 * names with '/', '[' and dots (the system's own classes are the class table test's), a sleep
 * without end interrupted, waits with nanoseconds at and past their limits, and Strings made from
 * byte and char ranges outside their arrays (with and without an encoding). Each answers as the
 * reference JVM does.
 */
public class HostileShapes {
    static String name(Throwable t) { return t.getClass().getName(); }

    static class Node {
        Node next;
    }

    public static void main(String[] args) throws Exception {
        String[] names = {"java/lang/String", "[Ljava.lang.String;", "[I", "[[Ljava.lang.Object;", "java.lang.String[]",
            "", ".", "java.lang.", "[", "[L;", "java.lang.Class",
            "HostileShapes$Node", "HostileShapes.Node", "[LHostileShapes;", "\u0000", "java..lang.String"};
        for (int i = 0; i < names.length; i++) {
            try {
                Class c = Class.forName(names[i]);
                System.out.println("forName " + i + ": " + c.getName());
            } catch (Throwable t) {
                System.out.println("forName " + i + ": " + name(t));
            }
        }
        try {
            Class.forName(null);
        } catch (Throwable t) {
            System.out.println("forName null: " + name(t));
        }
        // A sleep without end, interrupted.
        final Thread sleeper = new Thread() {
            public void run() {
                try {
                    Thread.sleep(Long.MAX_VALUE);
                    System.out.println("slept");
                } catch (InterruptedException e) {
                    System.out.println("sleep interrupted");
                }
            }
        };
        sleeper.start();
        Thread.sleep(200);
        sleeper.interrupt();
        sleeper.join();
        Object lock = new Object();
        synchronized (lock) {
            lock.wait(1, 999999);
            System.out.println("wait(1, 999999) returned");
            long[][] bad = {{0, 1000000}, {-1, 0}, {0, -1}};
            for (int i = 0; i < bad.length; i++) {
                try {
                    lock.wait(bad[i][0], (int) bad[i][1]);
                } catch (Throwable t) {
                    System.out.println("wait(" + bad[i][0] + ", " + bad[i][1] + "): " + name(t));
                }
            }
        }
        byte[] b = "hello".getBytes();
        int[][] offs = {{-1, 2}, {0, -1}, {4, 2}, {5, 0}, {6, 0}, {2, Integer.MAX_VALUE}, {Integer.MAX_VALUE, 1}, {Integer.MIN_VALUE, 0}};
        for (int i = 0; i < offs.length; i++) {
            try {
                System.out.println("String(b, " + offs[i][0] + ", " + offs[i][1] + "): [" + new String(b, offs[i][0], offs[i][1]) + "]");
            } catch (Throwable t) {
                System.out.println("String(b, " + offs[i][0] + ", " + offs[i][1] + "): " + name(t));
            }
            try {
                System.out.println("String(b, .., UTF-8): [" + new String(b, offs[i][0], offs[i][1], "UTF-8") + "]");
            } catch (Throwable t) {
                System.out.println("String(b, .., UTF-8): " + name(t));
            }
            char[] c = {'a', 'b', 'c', 'd', 'e'};
            try {
                System.out.println("String(c, ..): [" + new String(c, offs[i][0], offs[i][1]) + "]");
            } catch (Throwable t) {
                System.out.println("String(c, ..): " + name(t));
            }
        }
        System.out.println("end");
    }
}
