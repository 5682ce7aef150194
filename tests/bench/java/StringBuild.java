/** String building: StringBuffer appends of ints, chars and a literal, then toString. */
final class StringBuild implements Kernel {
    public static void main(String[] args) {
        BenchLoop.main(new StringBuild(), args, 250000);
    }

    public int run(int size) {
        int check = 0;
        for (int i = 0; i < size; i++) {
            StringBuffer sb = new StringBuffer();
            for (int j = 0; j < 16; j++) {
                sb.append(i + j * 1000);
                sb.append(',');
            }
            sb.append("end");
            String s = sb.toString();
            check = check * 31 + s.length() + s.charAt(s.length() / 2);
        }
        return check;
    }
}
