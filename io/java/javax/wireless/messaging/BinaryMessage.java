package javax.wireless.messaging;

/** A message whose payload is bytes. */
public interface BinaryMessage extends Message {
    byte[] getPayloadData();

    void setPayloadData(byte[] data);
}
