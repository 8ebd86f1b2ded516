// Buffer entries of the tables.
#include "rules/buffer_entry.h"

#include "newlib/CExecl.h"

// Takes the cells in table order, not in the field order of BufferEntry, so the sequence of reads
// matters.
void ReadBufferGroup(CExecl& table, int row, BufferEntry* entry) {
  entry->targets = table.ReadInt(row);
  entry->code = table.ReadInt(row);
  entry->chance = table.ReadInt(row);
  entry->duration = table.ReadInt(row);
  entry->percent = table.ReadInt(row);
  entry->amount = table.ReadInt(row);
  entry->source = 0;
}
