import java.util.Random;

/** Random: seeded sequences are the Java API's, on every path of nextInt(n). */
public class RandomTest {
    public static void main(String[] args) {
        Random r = new Random(42);
        StringBuffer line = new StringBuffer("Random(42):");
        for (int i = 0; i < 4; i++) {
            line.append(' ').append(r.nextInt());
        }
        System.out.println(line);
        System.out.println("nextLong " + r.nextLong() + " " + r.nextLong());
        int[] bounds = {1, 8, 1024, 1 << 30, 7, 1000, 0x7fffffff, (1 << 30) + 1};
        line = new StringBuffer("nextInt(n):");
        for (int i = 0; i < bounds.length; i++) {
            line.append(' ').append(r.nextInt(bounds[i]));
        }
        System.out.println(line);
        System.out.println("nextFloat bits " + Integer.toHexString(Float.floatToIntBits(r.nextFloat())));
        System.out.println("nextDouble bits " + Long.toString(Double.doubleToLongBits(r.nextDouble()), 16));
        r.setSeed(-1L);
        System.out.println("after setSeed(-1): " + r.nextInt() + " " + r.nextInt(100));
        int[] bad = {0, -5};
        for (int i = 0; i < bad.length; i++) {
            try {
                System.out.println("nextInt(" + bad[i] + ") = " + r.nextInt(bad[i]));
            } catch (IllegalArgumentException e) {
                System.out.println("nextInt(" + bad[i] + ") throws IllegalArgumentException");
            }
        }
        // A subclass's next is what every method draws from.
        Random constant = new Random(0) {
            protected int next(int bits) {
                return 5;
            }
        };
        System.out.println("through next: " + constant.nextInt() + " " + constant.nextLong() + " " + constant.nextInt(10));
    }
}
