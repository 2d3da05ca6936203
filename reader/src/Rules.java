/**
 * The rules of Chinese and Latin text that hold on every page, whatever the screen: which marks may
 * not begin or end a line, which characters keep together as a word, what counts as blank, and how a
 * position is written. Static only, so that the shrinker folds it into its callers.
 */
final class Rules {
    /**
     * Marks that never begin a line, the first HANGING of them marks that may stand in the right
     * margin rather than take a character down with them; and marks that never end a line.
     */
    static final String CLOSING = "，。、；：？！）》」』】〕〉］｝’”,.…‥％・·～!):;?]}";
    static final int HANGING = 20;
    static final String OPENING = "（《「『【〔〈［｛‘“([{";

    private Rules() {
    }

    /** Letters and digits, ASCII or full-width, and other characters that keep together as a word. */
    static boolean inWord(int c) {
        return c > ' ' && c < 0x2E80 || c >= 0xFF10 && c <= 0xFF19 || c >= 0xFF21 && c <= 0xFF3A
                || c >= 0xFF41 && c <= 0xFF5A;
    }

    static boolean isBlank(int c) {
        return c == ' ' || c == '\t' || c == 0x3000 || c == '\r' || c == '\n';
    }

    /** Whether s holds nothing but blanks. */
    static boolean allBlank(String s) {
        for (int i = 0; i < s.length(); i++) {
            if (!isBlank(s.charAt(i))) return false;
        }
        return true;
    }

    /**
     * Pixels between lines of a font h pixels high at a spacing (0 tight, 1 medium, 2 loose): an
     * eighth, a quarter or half of the font's height, never less than 2, since some runtimes give the
     * point size as the height and lines would touch.
     */
    static int lineGap(int h, int spacing) {
        int g = h * (1 << spacing) / 8;
        return g < 2 ? 2 : g;
    }

    /** Tenths of a percent as a reader writes them: "26.4%". */
    static String percent(int pm) {
        return pm / 10 + "." + pm % 10 + "%";
    }
}
