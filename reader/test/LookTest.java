import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.Arrays;
import org.junit.Test;

public class LookTest {
    @Test
    public void hearsEachMakersKeys() {
        Object[][] cases = { // microedition.platform, key code, the phone's game action, what the reader does
            {"Nokia6230/2.0 (05.24)", -6, 0, Look.OK}, // soft keys: Nokia, Sony Ericsson, Samsung
            {"Nokia6230/2.0 (05.24)", -7, 0, Look.BACK},
            {"SonyEricssonK750i/R1AA008", -8, 0, Look.BACK}, // clear
            {null, -21, 0, Look.OK}, // Motorola, which often names no platform
            {null, -22, 0, Look.BACK},
            {"LG-KG800", -202, 0, Look.OK},
            {"LG-KG800", -203, 0, Look.BACK},
            {"Nokia6230/2.0 (05.24)", -1, 1, Look.UP}, // arrows and fire by the game action
            {"Nokia6230/2.0 (05.24)", -2, 6, Look.DOWN},
            {"Nokia6230/2.0 (05.24)", -3, 2, Look.LEFT},
            {"Nokia6230/2.0 (05.24)", -4, 5, Look.RIGHT},
            {"Nokia6230/2.0 (05.24)", -5, 8, Look.OK},
            {null, -20, 8, Look.OK}, // Motorola's select
            {"SIE-S65/21", -1, 0, Look.OK}, // Siemens: -1 and -4 are its soft keys, not arrows
            {"SIE-S65/21", -4, 0, Look.BACK},
            {"SIE-S65/21", -59, 0, Look.UP},
            {"SIE-S65/21", -60, 0, Look.DOWN},
            {"SIE-S65/21", -61, 0, Look.LEFT},
            {"SIE-S65/21", -62, 0, Look.RIGHT},
            {"SIE-S65/21", -26, 0, Look.OK},
            {"SIE-S65/21", -12, 0, 0}, // its red key: nothing
            {"MicroEmulator", 113, 0, 0}, // a letter on a desktop keyboard
            {null, -10, 0, 0},
        };
        for (Object[] c : cases) {
            assertEquals(c[0] + " " + c[1], c[3], Look.action((String) c[0], (Integer) c[1], (Integer) c[2]));
        }
    }

    private static double luminance(int rgb) {
        double l = 0;
        double[] weight = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; i++) {
            double c = (rgb >> (16 - 8 * i) & 0xFF) / 255.0;
            l += weight[i] * (c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4));
        }
        return l;
    }

    static double contrast(int a, int b) {
        double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
        return Math.max(x, y) / Math.min(x, y);
    }

    /** Text and notes on paper, and the paper-coloured text of a chosen row on ink, in every scheme. */
    @Test
    public void everySchemeIsReadable() {
        assertEquals("日间", Look.name(0));
        assertEquals("夜间", Look.name(1));
        assertEquals("护眼", Look.name(2));
        for (int s = 0; s < 3; s++) {
            int paper = Look.colour(s, 0), ink = Look.colour(s, 1), dim = Look.colour(s, 2);
            assertTrue(Look.name(s) + " text", contrast(paper, ink) >= 4.5);
            assertTrue(Look.name(s) + " status line and notes", contrast(paper, dim) >= 4.5);
        }
        int green = Look.colour(2, 0);
        assertTrue("护眼 is pale green", (green >> 8 & 0xFF) > (green >> 16 & 0xFF) && (green >> 8 & 0xFF) > (green & 0xFF)
                && luminance(green) > 0.7 && luminance(Look.colour(2, 1)) < 0.05);
    }

    @Test
    public void touchesThePageByPartsOfTheScreen() {
        int[][] cases = { // w, h, status line, down x y, up x y, moved, what happens
            {240, 320, 20, 10, 5, 10, 5, 0, Look.CHAPTERS}, // the status line
            {240, 320, 20, 200, 19, 200, 19, 0, Look.CHAPTERS},
            {240, 320, 20, 10, 160, 10, 160, 0, Look.PREV}, // the left third
            {240, 320, 20, 79, 300, 79, 300, 0, Look.PREV},
            {240, 320, 20, 80, 100, 80, 100, 0, Look.PREV}, // the middle's upper third
            {240, 320, 20, 120, 160, 120, 160, 0, Look.MENU}, // the middle
            {240, 320, 20, 159, 213, 159, 213, 0, Look.MENU},
            {240, 320, 20, 120, 214, 120, 214, 0, Look.NEXT}, // the middle's lower third
            {240, 320, 20, 160, 30, 160, 30, 0, Look.NEXT}, // the right third
            {320, 240, 20, 250, 120, 250, 120, 0, Look.NEXT}, // landscape: the same parts of another screen
            {320, 240, 20, 105, 120, 105, 120, 0, Look.PREV},
            {320, 240, 20, 160, 120, 160, 120, 0, Look.MENU},
            {480, 800, 30, 240, 25, 240, 25, 0, Look.CHAPTERS},
            {480, 800, 30, 240, 400, 240, 400, 0, Look.MENU},
            {240, 320, 20, 120, 200, 122, 136, 1, Look.NEXT}, // dragged up a fifth of the height
            {240, 320, 20, 120, 136, 120, 200, 1, Look.PREV}, // down
            {240, 320, 20, 120, 200, 120, 137, 1, 0}, // not far enough: nothing, even in the lower third
            {240, 320, 20, 200, 160, 150, 165, 1, Look.NEXT}, // to the left, a fifth of the width
            {240, 320, 20, 40, 160, 90, 150, 1, Look.PREV},
            {240, 320, 20, 40, 160, 60, 160, 1, 0},
        };
        for (int[] c : cases) {
            assertEquals(Arrays.toString(c), c[8], Look.touch(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7] == 1));
        }
    }
}
