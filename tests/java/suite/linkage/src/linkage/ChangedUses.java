package linkage;

/*
 * Code compiled against the library of src/linkage, run against the later one the JAR carries
 * (changed/linkage): each class meets one member or class that changed.
 */

class GoneMethod {
    static Object run() {
        Main.step("a");
        return "" + Lib.gone();
    }
}

class GoneField {
    static Object run() {
        Main.step("a");
        return "" + new Lib().goneField;
    }

    static Object ofStatic() {
        Main.step("a");
        return "" + Lib.goneStatic;
    }
}

class StaticMismatch {
    static Object staticCallOfInstance() {
        Main.step("a");
        return "" + Lib.flipped();
    }

    static Object instanceCallOfStatic() {
        Main.step("a");
        return "" + new Lib().becameStatic();
    }

    static Object getstaticOfInstance() {
        Main.step("a");
        return "" + Lib.statField;
    }

    static Object getfieldOfStatic() {
        Main.step("a");
        return "" + new Lib().instField;
    }
}

class PrivateCall {
    static Object run() {
        Main.step("a");
        return "" + Lib.secret();
    }
}

class OldPort implements Port {
    public int open() {
        return 1;
    }
}

class Square extends Shape {
    public int area() {
        return 4;
    }
}

class Rounded extends Shape {
    public int area() {
        return 3;
    }

    public int edge() {
        return 0;
    }
}

class MyThing extends Thing {
}

class MyPlug implements Plug {
}

class Heir extends Sealed {
}

class ChangedTypes {
    static Object interfaceMethodLacking() {
        Main.step("a");
        return "" + Lib.openAndClose(new OldPort());
    }

    static Object abstractMethodLacking() {
        Square square = new Square();
        Main.step("a");
        return "" + square.describe();
    }

    static Object finalOverridden() {
        Main.step("a");
        return "" + new Rounded().area();
    }

    static Object newOfInterface() {
        Main.step("a");
        return new Thing();
    }

    static Object extendsInterface() {
        Main.step("a");
        return new MyThing();
    }

    static Object implementsClass() {
        Main.step("a");
        return new MyPlug();
    }

    static Object extendsFinal() {
        Main.step("a");
        return new Heir();
    }

    static Object interfaceDropped() {
        Duty duty = new Servant();
        Main.step("a");
        return "" + duty.serve();
    }

    static Object privateField() {
        Lib lib = new Lib();
        Main.step("a");
        return "" + lib.hiddenField;
    }

    static Object privateStaticField() {
        Main.step("a");
        Lib.hiddenStatic = 7;
        return "stored";
    }
}
