// Arrays of arrays made by one instruction: every level, counts of 0, a negative inner count.
public class MultiArrays {
    public static void main(String[] args) {
        int[][] grid = new int[3][4];
        for (int i = 0; i < grid.length; i++) {
            for (int j = 0; j < grid[i].length; j++) grid[i][j] = i * 10 + j;
        }
        long[][][] cube = new long[2][3][2];
        cube[1][2][1] = 0x123456789L;
        double[][] ragged = new double[2][];
        ragged[1] = new double[5];
        Out.p("grid", grid[2][3] + grid[1][0] + grid.length * 100 + grid[0].length * 1000);
        Out.p("cube", cube[1][2][1] + cube.length + cube[0].length + cube[0][0].length);
        Out.p("ragged", (ragged[0] == null ? 1 : 0) + ragged[1].length);
        try {
            int[][] bad = new int[2][-1];
            Out.p("no fault", bad.length);
        } catch (NegativeArraySizeException e) {
            System.out.println("negative inner");
        }
        // Every count is checked, even below an outer count of 0.
        try {
            int[][] none = new int[0][-1];
            Out.p("no fault", none.length);
        } catch (NegativeArraySizeException e) {
            System.out.println("negative below an empty level");
        }
        int[][] empty = new int[0][0x7FFFFFFF];
        Out.p("empty", empty.length);
    }
}
