package com.mivo.ams;

/**
 * 70 VM lives in one process, each running a MIDlet that ends while a WAV player and a MIDI player
 * still play (EndingMIDlet). Lives 1 to 69 end the MIDlet by notifyDestroyed, then restart the VM
 * (exit status 1); the first one stays six seconds after its schedule has ended, so that sound
 * the end of the MIDlet did not stop would run on in its streams far longer than a loaded machine
 * takes to stop it (the end of the VM life stops it too). Life 70 ends the session instead (destroyApp). The count goes from life to life
 * in the host's hand-over buffer; the schedules run as the developer mode's do, but without the
 * splash.
 */
public class MediaEndCycles {
    static final int LIVES = 70;

    public static void main(String[] args) throws InterruptedException {
        int life = takeCount() + 1;
        CommandState state = Main.getCommandState();
        state.commandType = CommandState.RUN_CLASS;
        state.nextCommand = CommandState.NONE;
        state.tckRunner = "";  // no splash, as for the test runner
        Main.startUserInterface();
        EndingMIDlet.endBySession = life == LIVES;
        if (EndingMIDlet.endBySession) {
            endSessionWhenPlaying();
        }
        try {
            Scheduler.schedule(new MIDletSuite(null, EndingMIDlet.class.getName(), Scheduler.RUN_CLASS_STORAGE_NAME));
        } catch (Exception e) {
            System.out.println("life " + life + ": " + e);
        }
        if (life == LIVES) {
            System.exit(0);
        }
        boolean played = EndingMIDlet.wav != null && EndingMIDlet.midi != null;
        if (life == 1 || life == LIVES - 1 || !played) {
            System.out.println("life " + life + ": both players played " + played);
        }
        if (life == 1) {
            Thread.sleep(6000);
        }
        Main.keepHandOverBuffer(new byte[] {(byte) life});
        System.exit(1);
    }

    static int takeCount() {
        byte[] kept = Main.takeHandOverBuffer();
        return kept == null ? 0 : kept[0];
    }

    /** What the front end's end of the session does, once both players have sound out. */
    static void endSessionWhenPlaying() {
        new Thread() {
            public void run() {
                synchronized (EndingMIDlet.lock) {
                    while (!EndingMIDlet.playing) {
                        try {
                            EndingMIDlet.lock.wait();
                        } catch (InterruptedException e) {
                            return;
                        }
                    }
                }
                Scheduler.setRequestedMode(Scheduler.MODE_STOPPED, 0);
            }
        }.start();
    }
}
