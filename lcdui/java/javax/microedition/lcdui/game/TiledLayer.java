package javax.microedition.lcdui.game;

import com.mivo.midp.lcdui.GameAccess;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * A grid of cells, each empty (0), a static tile of the tile image (1 up, row-major over the
 * image) or an animated tile (-1 down) that stands for a static tile chosen later.
 */
public class TiledLayer extends Layer {
    private int cellHeight;
    private int cellWidth;
    private final int rows;
    private final int columns;
    private int[][] cells;
    Image image;
    /** The number of static tiles plus one: valid static indices are 0 to tileLimit - 1. */
    int tileLimit;
    int[] tileX;
    int[] tileY;
    private int[] animated;
    private int nextAnimated;
    /** paint's buffer of the visible cells' static tiles, kept from one paint to the next. */
    private int[] visibleCells;

    public TiledLayer(int columns, int rows, Image image, int tileWidth, int tileHeight) {
        super(sizeOf(columns, tileWidth), sizeOf(rows, tileHeight));
        if (image == null) {
            throw new NullPointerException();
        }
        if (image.getWidth() % tileWidth != 0 || image.getHeight() % tileHeight != 0) {
            throw new IllegalArgumentException();
        }
        this.columns = columns;
        this.rows = rows;
        cells = new int[rows][columns];
        setTiles(image, tileWidth, tileHeight);
    }

    private void setTiles(Image image, int tileWidth, int tileHeight) {
        int across = image.getWidth() / tileWidth;
        int down = image.getHeight() / tileHeight;
        this.image = image;
        cellWidth = tileWidth;
        cellHeight = tileHeight;
        tileLimit = across * down + 1;
        tileX = new int[tileLimit];
        tileY = new int[tileLimit];
        int i = 1;
        for (int ty = 0; ty < down; ty++) {
            for (int tx = 0; tx < across; tx++) {
                tileX[i] = tx * tileWidth;
                tileY[i] = ty * tileHeight;
                i++;
            }
        }
    }

    public int createAnimatedTile(int staticTileIndex) {
        checkStatic(staticTileIndex);
        if (animated == null) {
            animated = new int[4];
            nextAnimated = 1;
        } else if (nextAnimated == animated.length) {
            int[] grown = new int[animated.length * 2];
            System.arraycopy(animated, 0, grown, 0, animated.length);
            animated = grown;
        }
        animated[nextAnimated] = staticTileIndex;
        return -(nextAnimated++);
    }

    public void setAnimatedTile(int animatedTileIndex, int staticTileIndex) {
        checkStatic(staticTileIndex);
        animated[checkAnimated(animatedTileIndex)] = staticTileIndex;
    }

    public int getAnimatedTile(int animatedTileIndex) {
        return animated[checkAnimated(animatedTileIndex)];
    }

    public void setCell(int col, int row, int tileIndex) {
        checkCell(col, row);
        checkTile(tileIndex);
        cells[row][col] = tileIndex;
    }

    public int getCell(int col, int row) {
        checkCell(col, row);
        return cells[row][col];
    }

    public void fillCells(int col, int row, int numCols, int numRows, int tileIndex) {
        if (numCols < 0 || numRows < 0) {
            throw new IllegalArgumentException();
        }
        if (col < 0 || row < 0 || col > columns - numCols || row > rows - numRows) {
            throw new IndexOutOfBoundsException();
        }
        checkTile(tileIndex);
        for (int r = row; r < row + numRows; r++) {
            for (int c = col; c < col + numCols; c++) {
                cells[r][c] = tileIndex;
            }
        }
    }

    public final int getCellWidth() {
        return cellWidth;
    }

    public final int getCellHeight() {
        return cellHeight;
    }

    public final int getColumns() {
        return columns;
    }

    public final int getRows() {
        return rows;
    }

    public void setStaticTileSet(Image image, int tileWidth, int tileHeight) {
        if (image == null) {
            throw new NullPointerException();
        }
        if (tileWidth < 1 || tileHeight < 1 || image.getWidth() % tileWidth != 0
                || image.getHeight() % tileHeight != 0) {
            throw new IllegalArgumentException();
        }
        int w = sizeOf(columns, tileWidth);
        int h = sizeOf(rows, tileHeight);
        setWidthImpl(w);
        setHeightImpl(h);
        int oldLimit = tileLimit;
        setTiles(image, tileWidth, tileHeight);
        if (tileLimit < oldLimit) {
            cells = new int[rows][columns];
            animated = null;
            nextAnimated = 0;
        }
    }

    /** The static tile a cell shows: animated tiles resolved; 0 for none. */
    int staticTileAt(int col, int row) {
        int tile = cells[row][col];
        return tile < 0 ? animated[-tile] : tile;
    }

    public final void paint(Graphics g) {
        if (g == null) {
            throw new NullPointerException();
        }
        if (!visible) {
            return;
        }
        // The cells the clip shows, found once: columns [col0, col1) and rows [row0, row1); the
        // engine draws them in one call, cutting only the cells on the clip's edges.
        long left = (long) g.getClipX() - x;
        long top = (long) g.getClipY() - y;
        int col0 = firstCell(left, cellWidth);
        int col1 = Math.min(columns, endCell(left + g.getClipWidth(), cellWidth));
        int row0 = firstCell(top, cellHeight);
        int row1 = Math.min(rows, endCell(top + g.getClipHeight(), cellHeight));
        int across = col1 - col0;
        int down = row1 - row0;
        if (across <= 0 || down <= 0) {
            return;
        }
        int[] shown = visibleCells;
        if (shown == null || shown.length < across * down) {
            shown = visibleCells = new int[across * down];
        }
        int k = 0;
        for (int row = row0; row < row1; row++) {
            int[] line = cells[row];
            for (int col = col0; col < col1; col++) {
                int tile = line[col];
                shown[k++] = tile < 0 ? animated[-tile] : tile;
            }
        }
        GameAccess.get().drawTiles(g, image, tileX, tileY, shown, across, down, x + col0 * cellWidth,
            y + row0 * cellHeight, cellWidth, cellHeight);
    }

    /** The first cell of size whose far edge lies past offset (the clip's near edge). */
    private static int firstCell(long offset, int size) {
        return offset <= 0 ? 0 : (int) Math.min(offset / size, Integer.MAX_VALUE);
    }

    /** The first cell of size whose near edge lies at or past offset (the clip's far edge). */
    private static int endCell(long offset, int size) {
        return offset <= 0 ? 0 : (int) Math.min((offset + size - 1) / size, Integer.MAX_VALUE);
    }

    private void checkStatic(int index) {
        if (index < 0 || index >= tileLimit) {
            throw new IndexOutOfBoundsException();
        }
    }

    private int checkAnimated(int index) {
        if (index >= 0 || index == Integer.MIN_VALUE || animated == null || -index >= nextAnimated) {
            throw new IndexOutOfBoundsException();
        }
        return -index;
    }

    private void checkTile(int index) {
        if (index < 0) {
            checkAnimated(index);
        } else if (index >= tileLimit) {
            throw new IndexOutOfBoundsException();
        }
    }

    private void checkCell(int col, int row) {
        if (col < 0 || col >= columns || row < 0 || row >= rows) {
            throw new IndexOutOfBoundsException();
        }
    }
}
