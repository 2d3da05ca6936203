class ClassCheck { public static void main(String[] a) {} }
