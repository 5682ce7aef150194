package com.mivo.media;

import javax.microedition.media.control.StopTimeControl;

/** StopTimeControl over the player's stop-time thread. */
final class StopTimeControlImpl implements StopTimeControl {
    final CoreBasicPlayer player;

    StopTimeControlImpl(CoreBasicPlayer player) {
        this.player = player;
    }

    public void setStopTime(long t) {
        synchronized (player) {
            if (t == RESET) {
                if (player.stopTimer != null) {
                    player.stopTimer.dispose();
                    player.stopTimer = null;
                }
                return;
            }
            if (player.stopTimer != null) {
                if (player.getState() == javax.microedition.media.Player.STARTED) {
                    throw new IllegalStateException();
                }
            } else {
                player.stopTimer = new StopTimeThread(player);
            }
        }
        player.stopTimer.arm(t);
    }

    public long getStopTime() {
        StopTimeThread timer = player.stopTimer;
        return timer == null ? RESET : timer.stopTime;
    }
}
