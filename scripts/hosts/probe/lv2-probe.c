/* A pass-through LV2 plug-in that writes down what its host hands it: for every run the
 * block's length, each time:Position object on its transport input (its frame in the
 * block and every key it carries) and where in the block the input first sounds. It
 * reports the latency $VANTREL_PROBE_LATENCY (default 32) on its latency port and writes
 * its log to $VANTREL_PROBE_LOG when the host deactivates it, so run() only fills a table.
 * A diagnostic of the host matrix: it shows what a host does with any plug-in of that
 * latency. */
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Caps the table of recorded runs. Once it holds 65536 entries, run() drops later blocks until the
   next flush empties the table. */
#define MAX_CALLS 65536
/* A position object with more than 12 properties keeps only its first 12, in the order the object
   lists them. */
#define MAX_KEYS 12

/* One property of the first time:Position in a block: its key and value type as URIDs, and the
   value widened to double. Types other than float, double, long and int get NaN. */
typedef struct
{
    LV2_URID key;
    LV2_URID type;
    double value;
} Key;

/* One run() as recorded. firstSound is the index of the first sample of input 0 whose magnitude
   exceeds 0.001, or -1 when none does or the port is unconnected; firstValue is that sample. */
typedef struct
{
    unsigned samples;
    int positions;   /* time:Position objects in this block */
    long long frame; /* the first one's event time */
    int keys;
    Key key[MAX_KEYS];
    int firstSound;
    float firstValue;
} Call;

/* Per-instance state: port buffers set by connect_port, URIDs mapped once in instantiate so run()
   compares plain integers, and the table of `count` calls that flush writes out and then empties. */
typedef struct
{
    const float* in[2];
    float* out[2];
    const LV2_Atom_Sequence* transport;
    float* latency;
    LV2_URID_Map* map;
    LV2_URID_Unmap* unmap;
    LV2_URID atomObject, atomBlank, timePosition, atomFloat, atomDouble, atomLong, atomInt;
    float latencySamples;
    Call* calls;
    int count;
} Probe;

static void note(Probe* p, const char* what);

static LV2_Handle instantiate(const LV2_Descriptor* d, double rate, const char* path,
                              const LV2_Feature* const* f)
{
    Probe* p = calloc(1, sizeof(Probe));
    /* Scans the host's features. Without urid:map the probe cannot recognise position objects, so
       instantiate returns NULL. urid:unmap is optional and only gives names to keys in the log. */
    for (int i = 0; f[i]; ++i)
    {
        if (!strcmp(f[i]->URI, LV2_URID__map))
            p->map = f[i]->data;
        else if (!strcmp(f[i]->URI, LV2_URID__unmap))
            p->unmap = f[i]->data;
    }
    if (!p->map)
    {
        free(p);
        return NULL;
    }
    p->atomObject = p->map->map(p->map->handle, LV2_ATOM__Object);
    p->atomBlank = p->map->map(p->map->handle, LV2_ATOM__Blank);
    p->timePosition = p->map->map(p->map->handle, LV2_TIME__Position);
    p->atomFloat = p->map->map(p->map->handle, LV2_ATOM__Float);
    p->atomDouble = p->map->map(p->map->handle, LV2_ATOM__Double);
    p->atomLong = p->map->map(p->map->handle, LV2_ATOM__Long);
    p->atomInt = p->map->map(p->map->handle, LV2_ATOM__Int);
    p->calls = calloc(MAX_CALLS, sizeof(Call));
    /* Read once per instance. An unset variable gives 32, and non-numeric text gives 0 through
       atoi. */
    p->latencySamples =
        getenv("VANTREL_PROBE_LATENCY") ? (float)atoi(getenv("VANTREL_PROBE_LATENCY")) : 32.0f;
    char line[64];
    snprintf(line, sizeof line, "instantiate rate %.0f", rate);
    /* At this point the table is still empty, so only the '#' line is written. */
    note(p, line);
    return p;
}

static void connect_port(LV2_Handle h, uint32_t port, void* data)
{
    Probe* p = h;
    /* Ports 0-1 are audio in, 2-3 audio out, 4 the transport atom sequence and 5 the latency
       output; other indices are ignored. The latency is written on connect so it can be read
       before the first run. */
    switch (port)
    {
    case 0:
        p->in[0] = data;
        break;
    case 1:
        p->in[1] = data;
        break;
    case 2:
        p->out[0] = data;
        break;
    case 3:
        p->out[1] = data;
        break;
    case 4:
        p->transport = data;
        break;
    case 5:
        p->latency = data;
        if (p->latency)
            *p->latency = p->latencySamples;
        break;
    }
}

/* Returns the part of a URI after its last '#', or the whole URI when it has none. A URI ending in
   #beatsPerMinute gives beatsPerMinute. With no unmap feature or an unknown URID the result is
   "?". */
static const char* name(Probe* p, LV2_URID urid)
{
    const char* uri = p->unmap ? p->unmap->unmap(p->unmap->handle, urid) : NULL;
    if (!uri)
        return "?";
    const char* hash = strrchr(uri, '#');
    return hash ? hash + 1 : uri;
}

/* Appends one line per recorded run and empties the table. When no log path is set or the file
   won't open, the runs are discarded all the same. The frame and keys are printed only for blocks
   that carried a position. */
static void flush(Probe* p)
{
    const char* path = getenv("VANTREL_PROBE_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (f)
    {
        for (int i = 0; i < p->count; ++i)
        {
            const Call* c = &p->calls[i];
            fprintf(f, "block %u sound %d %.6f positions %d", c->samples, c->firstSound, c->firstValue,
                    c->positions);
            if (c->positions)
            {
                fprintf(f, " at %lld", c->frame);
                for (int k = 0; k < c->keys; ++k)
                    fprintf(f, " %s(%s)=%.9g", name(p, c->key[k].key), name(p, c->key[k].type),
                            c->key[k].value);
            }
            fputc('\n', f);
        }
        fclose(f);
    }
    p->count = 0;
}

static void note(Probe* p, const char* what)
{
    /* Held runs go out before this event's '#' line, so the log keeps events and blocks in the
       order they happened. */
    flush(p);
    const char* path = getenv("VANTREL_PROBE_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (f)
    {
        fprintf(f, "# %s\n", what);
        fclose(f);
    }
}

static void activate(LV2_Handle h)
{
    note(h, "activate");
}

static void run(LV2_Handle h, uint32_t n)
{
    Probe* p = h;
    /* The Call is built on the stack and copied into the table at the end, so run() does no file
       I/O. */
    Call c;
    memset(&c, 0, sizeof c);
    c.samples = n;
    c.firstSound = -1;
    if (p->transport)
    {
        LV2_ATOM_SEQUENCE_FOREACH(p->transport, ev)
        {
            const LV2_Atom* atom = &ev->body;
            /* Objects typed atom:Object or atom:Blank are both read. Any other event is skipped,
               as is an object whose otype is not time:Position. */
            if (atom->type != p->atomObject && atom->type != p->atomBlank)
                continue;
            const LV2_Atom_Object* obj = (const LV2_Atom_Object*)atom;
            if (obj->body.otype != p->timePosition)
                continue;
            /* Only the first position in the block has its frame and keys recorded; later ones
               only raise the count. Three positions in one block log "positions 3" with the first
               one's data. */
            if (c.positions++ == 0)
            {
                c.frame = ev->time.frames;
                LV2_ATOM_OBJECT_FOREACH(obj, prop)
                {
                    if (c.keys == MAX_KEYS)
                        break;
                    Key* k = &c.key[c.keys++];
                    k->key = prop->key;
                    k->type = prop->value.type;
                    const void* v = LV2_ATOM_BODY_CONST(&prop->value);
                    if (k->type == p->atomFloat)
                        k->value = *(const float*)v;
                    else if (k->type == p->atomDouble)
                        k->value = *(const double*)v;
                    else if (k->type == p->atomLong)
                        k->value = (double)*(const int64_t*)v;
                    else if (k->type == p->atomInt)
                        k->value = *(const int32_t*)v;
                    else
                        k->value = NAN;
                }
            }
        }
    }
    /* The scan stops at the first sample above 0.001 in magnitude, which is -60 dBFS. */
    for (uint32_t i = 0; i < n && p->in[0]; ++i)
        if (fabsf(p->in[0][i]) > 0.001f)
        {
            c.firstSound = (int)i;
            c.firstValue = p->in[0][i];
            break;
        }
    /* Copies each channel through, skipping in-place buffers and unconnected ports. */
    for (int ch = 0; ch < 2; ++ch)
        if (p->in[ch] && p->out[ch] && p->in[ch] != p->out[ch])
            memcpy(p->out[ch], p->in[ch], sizeof(float) * n);
    /* Rewritten on every run because the host reads this output port after each block. */
    if (p->latency)
        *p->latency = p->latencySamples;
    /* Once the table is full, runs still pass audio through but are not recorded. */
    if (p->count < MAX_CALLS)
        p->calls[p->count++] = c;
}

static void deactivate(LV2_Handle h)
{
    note(h, "deactivate");
}

static void cleanup(LV2_Handle h)
{
    Probe* p = h;
    /* Writes any runs still held before freeing the table and the instance. */
    flush(p);
    free(p->calls);
    free(p);
}

static const LV2_Descriptor descriptor = {
    "urn:vantrel:tests:probe", instantiate, connect_port, activate, run, deactivate, cleanup, NULL};

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    /* Exports one plug-in at index 0; any other index returns NULL, which ends the host's
       enumeration. */
    return index == 0 ? &descriptor : NULL;
}
