-- Follow-up work days: an open cycle whose next action falls within the farm's visibility
-- window has one task of kind reproduction_follow_up on the farm's work day of that date, named
-- on the cycle by activity_id and activity_task_id. A new date moves the task, closing the cycle
-- or leaving the window removes it; a work day this made and left empty goes with its last task.

-- Its functions live in cloud/schema/ now; the file stays as a step that databases have recorded.
