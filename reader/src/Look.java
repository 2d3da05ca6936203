/**
 * How the reader looks and which keys it hears, on any phone: its colour schemes and what each
 * maker's key codes mean. Plain tables, so that desktop tests can hold them to account.
 */
final class Look {
    /** The colour k of a scheme (0 day, 1 night, 2 eye care): k 0 paper, 1 ink, 2 the dimmer ink of the status line and notes. */
    static int colour(int scheme, int k) {
        switch (3 * scheme + k) {
            case 0: return 0xFFFFFF;
            case 1: return 0x000000;
            case 2: return 0x606060;
            case 3: return 0x000000;
            case 4: return 0xB4B4B4;
            case 5: return 0x8C8C8C;
            case 6: return 0xC7EDCC;
            case 7: return 0x1E2E20;
            default: return 0x3F5A44;
        }
    }

    /** The name of a scheme. */
    static String name(int scheme) {
        return pick("日间夜间护眼", scheme);
    }

    /** The i-th of names two characters long each, written one after another. */
    static String pick(String names, int i) {
        return names.substring(2 * i, 2 * i + 2);
    }

    /** What a key does: move up, down, left or right; choose (fire, the left soft key); go back. */
    static final int UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4, OK = 5, BACK = 6;

    /**
     * The action of a key other than the digits, * and #: the soft keys and clear by their codes (on
     * a Siemens by its own codes, which other makers give to the arrows), the arrows and fire by the
     * phone's game action; 0 for any other key.
     */
    static int action(String platform, int code, int game) {
        if (platform != null && platform.startsWith("SIE")) {
            switch (code) {
                case -1: case -26: return OK;
                case -4: return BACK;
                case -59: return UP;
                case -60: return DOWN;
                case -61: return LEFT;
                case -62: return RIGHT;
            }
        }
        switch (code) {
            case -6: case -21: case -202: return OK;
            case -7: case -22: case -203: case -8: return BACK;
        }
        switch (game) {
            case 1: return UP;
            case 6: return DOWN;
            case 2: return LEFT;
            case 5: return RIGHT;
            case 8: return OK;
        }
        return 0;
    }

    /** What a touch does on the page: the previous or next page, the menu, or the chapters (跳转 without). */
    static final int PREV = 1, NEXT = 2, MENU = 5, CHAPTERS = 7;

    /**
     * What a finger does on the page of a w x h screen whose status line is top pixels high: down at
     * (x0, y0), up at (x, y), having moved (a drag) or not (a tap); 0 for nothing. A tap on the status
     * line is CHAPTERS; on the left third, or the middle third's upper third, PREV; on the right third,
     * or the middle's lower third, NEXT; in the middle, MENU. A drag turns the way it went when it goes
     * a fifth of the screen, mostly up or down (up: NEXT) or mostly sideways (to the left: NEXT).
     */
    static int touch(int w, int h, int top, int x0, int y0, int x, int y, boolean moved) {
        int dx = x - x0, dy = y - y0, ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        if (moved) return (ay >= ax ? ay < h / 5 : ax < w / 5) ? 0 : (ay >= ax ? dy : dx) < 0 ? NEXT : PREV;
        if (y < top) return CHAPTERS;
        if (x < w / 3 || x < w - w / 3 && y < h / 3) return PREV;
        return x >= w - w / 3 || y >= h - h / 3 ? NEXT : MENU;
    }
}
