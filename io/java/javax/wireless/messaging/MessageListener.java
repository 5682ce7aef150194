package javax.wireless.messaging;

/** Told when a message has arrived for a server connection; the message is then received. */
public interface MessageListener {
    void notifyIncomingMessage(MessageConnection conn);
}
