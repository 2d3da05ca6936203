// Must be rejected when compiled without preverification data (StackMap): it branches.
class Unverified {
    int sign(int x) {
        return x < 0 ? -1 : 1;
    }
}
