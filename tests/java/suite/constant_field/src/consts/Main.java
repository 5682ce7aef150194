package consts;

// A String constant field read with getstatic is the constant's String: the same object as the
// literal, in memory and through a stored image alike.
public class Main {
    public static void main(String[] args) {
        String read = Reader.text();
        System.out.println(read);
        System.out.println(read == "held text");
        System.out.println(read.length());
    }
}
