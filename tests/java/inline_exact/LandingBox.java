/** Its items also take an array chosen by a branch that lands on the store, behind a `new Object[n]`. */
public class LandingBox extends CheckedBox {
    public void replace(boolean given, Object[] other) {
        items = given ? other : new Object[2];
        count = 0;
    }
}
