public class Hello {
    public static void main(String[] args) {
        System.out.println("Hello from mivo");
        System.out.println("arguments: " + args.length);
        // A line longer than one record of the debug log (511 units) still reads as one line.
        StringBuffer line = new StringBuffer();
        for (int i = 0; i < 1200; i++) {
            line.append((char) ('a' + i % 26));
        }
        System.out.println(line);
    }
}
