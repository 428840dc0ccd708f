/*
 * Encodes mono samples in memory by pushing them in chunks through the Vorbis encoder, whose
 * packets go into an Ogg stream that hands back finished pages to append to the output. The three
 * header packets come first, then audio, then an end-of-stream mark that drains what the encoder
 * still holds. The library objects build on each other, so they are set up in order and cleared in
 * reverse.
 */
#include "tools/assetgen/audio/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace assetgen::audio {
namespace {

// The page only points into memory owned by the stream, so its bytes must be copied before the
// stream is used again.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool encodeOggVorbis(const std::vector<float>& mono, const OggSettings& settings, std::vector<std::uint8_t>& out) {
    // Cleared before anything can fail, so refused settings leave no old bytes behind.
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, settings.rate, settings.quality) != 0) {
        std::fprintf(stderr, "assetgen: libvorbisenc refused %d Hz at quality %.2f\n", settings.rate,
                     double(settings.quality));
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (!settings.title.empty()) vorbis_comment_add_tag(&comment, "TITLE", settings.title.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask drops the top bit so the serial stays non-negative as an int: 0x80000001 becomes 1.
    ogg_stream_init(&stream, int(settings.serial & 0x7FFFFFFF));

    // Decoders expect these in exactly this order: identification, comment, then setup with the
    // codebooks.
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The audio data starts on a fresh page, as the Vorbis mapping asks.
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool ended = false;
    // 10000 samples go in as 4096, 4096 and 1808; the fourth round has count 0 and signals the
    // end. Empty input signals it in the first round.
    while (!ended) {
        const std::size_t count = std::min(chunk, mono.size() - pos);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            std::copy(mono.begin() + long(pos), mono.begin() + long(pos + count), buffer[0]);
            vorbis_analysis_wrote(&dsp, int(count));
            pos += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        }
        // One chunk may yield no block or several, so each level is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (count == 0 && !ended) {
            // Everything is written; push out whatever is left on the last page.
            while (ogg_stream_flush(&stream, &page) != 0) {
                appendPage(out, page);
                if (ogg_page_eos(&page)) ended = true;
            }
            // Ends the loop even if no page carried the end-of-stream flag; otherwise it would
            // signal the end again and again.
            ended = true;
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace assetgen::audio
