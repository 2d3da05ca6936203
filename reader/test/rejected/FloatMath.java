// Must be rejected: float arithmetic, which CLDC 1.0 lacks.
class FloatMath {
    int half(int x) {
        float f = x;
        return (int) (f / 2);
    }
}
