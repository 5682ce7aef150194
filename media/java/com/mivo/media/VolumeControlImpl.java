package com.mivo.media;

import javax.microedition.media.PlayerListener;
import javax.microedition.media.control.VolumeControl;

/** The volume of a player: level and mute live in the player, the sound in the peer. */
final class VolumeControlImpl implements VolumeControl {
    final CoreBasicPlayer player;

    VolumeControlImpl(CoreBasicPlayer player) {
        this.player = player;
    }

    public int setLevel(int level) {
        if (level < 0) {
            level = 0;
        } else if (level > 100) {
            level = 100;
        }
        synchronized (player) {
            if (player.level == level) {
                return level;
            }
            int applied;
            try {
                applied = player.peer.setLevel(level);
            } catch (MediaLayerException e) {
                applied = level;
            }
            if (player.muted) {
                try {
                    player.peer.setLevel(0);
                } catch (MediaLayerException ignored) {
                    // stays as it was
                }
            }
            if (player.level != applied) {
                player.level = applied;
                player.post(PlayerListener.VOLUME_CHANGED, this);
            }
            return player.level;
        }
    }

    public int getLevel() {
        synchronized (player) {
            if (!player.muted) {
                try {
                    player.level = player.peer.getLevel();
                } catch (MediaLayerException ignored) {
                    // the remembered level
                }
            }
            return player.level;
        }
    }

    public void setMute(boolean mute) {
        synchronized (player) {
            if (mute == player.muted) {
                return;
            }
            try {
                player.peer.setLevel(mute ? 0 : Math.max(player.level, 0));
            } catch (MediaLayerException ignored) {
                // the flag changes anyway
            }
            player.muted = mute;
            player.post(PlayerListener.VOLUME_CHANGED, this);
        }
    }

    public boolean isMuted() {
        return player.muted;
    }
}
