package lives;

/** pauseApp never returns (Stuck). */
public class StuckInPause extends Stuck {
    protected void pauseApp() {
        System.out.println("pauseApp");
        waitForGood();
    }
}
