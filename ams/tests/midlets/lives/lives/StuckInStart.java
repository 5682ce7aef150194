package lives;

/** startApp never returns (Stuck). */
public class StuckInStart extends Stuck {
    protected void startApp() {
        System.out.println("startApp");
        waitForGood();
    }
}
