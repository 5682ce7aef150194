package loops;

// Spins in loops that close through switches until a second thread ends them.
public class Main {
    public static void main(String[] args) throws InterruptedException {
        for (int form = 0; form < 2; form++) {
            Spin.done = false;
            Thread setter = new Thread() {
                public void run() {
                    Spin.done = true;
                }
            };
            setter.start();
            int turns = form == 0 ? Spin.table() : Spin.lookup();
            setter.join();
            System.out.println((form == 0 ? "tableswitch" : "lookupswitch") + " loop ended, turned: " + (turns > 0));
        }
    }
}
