// Appended inside model.js (emcc --post-js): once the runtime has registered the raw
// functions of Bindings.cpp, each is replaced by one that takes and returns JavaScript
// strings. A text argument is written with TextEncoder into the module's input buffer as
// a 4-byte length and its UTF-8 bytes, and passed as its offset there; the answer is read
// from the module's memory with TextDecoder (a number or flag answer is returned as it
// is). Numbers and flags pass as they are; anything else where a text belongs is refused,
// as embind refuses it.
addOnPostRun(function () {
    var encoder = new TextEncoder();
    var decoder = new TextDecoder();
    var capacity = 0;
    var input = 0;
    var answer = Module['answerAt']() >> 2;
    Module['textCalls']()
        .split(',')
        .forEach(function (entry) {
            var parts = entry.split(':');
            var name = parts[0];
            var kinds = parts[1];
            var textAnswer = parts[2] === 't';
            var raw = Module[name];
            Module[name] = function () {
                var args = new Array(arguments.length);
                var need = 0;
                for (var i = 0; i < arguments.length; ++i) {
                    if (kinds[i] !== 't') continue;
                    if (typeof arguments[i] !== 'string') throw new TypeError(name + ': argument ' + (i + 1) + ' must be a string');
                    need += 8 + 3 * arguments[i].length; // UTF-8's worst case, aligned
                }
                if (need > capacity) {
                    capacity = Math.max(need, 2 * capacity, 4096);
                    input = Module['inputBuffer'](capacity);
                }
                var at = 0;
                for (var j = 0; j < arguments.length; ++j) {
                    var value = arguments[j];
                    if (kinds[j] !== 't') {
                        args[j] = value;
                        continue;
                    }
                    var start = input + at + 4;
                    var written = encoder.encodeInto(value, HEAPU8.subarray(start, start + 3 * value.length)).written;
                    HEAPU32[(input + at) >> 2] = written;
                    args[j] = at;
                    at += (4 + written + 3) & ~3;
                }
                if (!textAnswer) return raw.apply(null, args);
                raw.apply(null, args);
                var from = HEAPU32[answer];
                return decoder.decode(HEAPU8.subarray(from, from + HEAPU32[answer + 1]));
            };
        });
});
