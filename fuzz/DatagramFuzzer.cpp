// Feeds arbitrary bytes to the datagram reader: header, inflate and message
// record, as an endpoint reads them. The checksum is not checked, so that
// mutated bodies reach the decompressor and the record reader. Every input
// must be refused cleanly or give a message that writes and reads back to
// the same record.
#include <foundation/Error.h>
#include <statistics/Datagram.h>
#include <statistics/StatMessages.h>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray save(const Statistics::TStatMessage& message)
{
    Foundation::OutStream out;
    message.SaveToStream(out);
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool registered = (Statistics::registerStatisticsClasses(), true);
    (void)registered;
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto header = Statistics::Datagram::readHeader(datagram);
    if (!header)
        return 0;
    const auto record = Statistics::Datagram::inflate(Statistics::Datagram::body(datagram));
    if (!record)
        return 0;
    try {
        Foundation::InStream stream(record.value());
        const auto message = Statistics::readMessage(stream);
        // Text and reals are normalised by the first read; from then on a
        // record must read and write back to itself.
        const QByteArray first = save(*message);
        Foundation::InStream again(first);
        if (save(*Statistics::readMessage(again)) != first)
            std::abort();
    } catch (const Foundation::Error&) {
    }
    return 0;
}
