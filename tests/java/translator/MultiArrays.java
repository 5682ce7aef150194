// Arrays of arrays made by one instruction: every level, counts of 0, a negative inner count.
// Then rows read as a constructor's arguments, enough of them to take every scratch register
// while the new object and its copy wait on the operand stack.
public class MultiArrays {
    static class Box {
        int x, y, w, h;

        Box(int x, int y, int w, int h) {
            this.x = x;
            this.y = y;
            this.w = w;
            this.h = h;
        }
    }

    static int boxes(int[][] rows) {
        Box[] boxes = new Box[rows.length];
        for (int i = 0; i < rows.length; i++) boxes[i] = new Box(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
        Box last = new Box(rows[1][3], rows[1][2], rows[0][1], rows[0][0]);
        return boxes[1].w * 1000 + boxes[0].h * 100 + last.x * 10 + last.w;
    }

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
        Out.p("boxes", boxes(new int[][] {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    }
}
