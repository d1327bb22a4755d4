-- Entries, exits and transfers of individual animals. Each one changes the animals and writes
-- its ledger movements and feed events in one transaction, so the ledger never disagrees with
-- the animal records. They run as their owner, so every id they are given is checked here.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
