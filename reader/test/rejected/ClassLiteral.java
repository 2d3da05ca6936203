// Must be rejected: a class literal makes the compiler refer to NoClassDefFoundError (CLDC 1.1).
class ClassLiteral {
    Object type() {
        return ClassLiteral.class;
    }
}
