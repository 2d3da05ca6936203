class JarCheck { public static void main(String[] a) {} }
